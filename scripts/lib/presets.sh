# Sourced by the scripts: the folder a preset of CMakePresets.json builds in,
# as its "folders" preset lays them out: build/ for the default preset,
# build-NAME/ for the others.
#
#   preset_dir PRESET
preset_dir() {
  if [ "$1" = default ]; then echo build; else echo "build-$1"; fi
}
