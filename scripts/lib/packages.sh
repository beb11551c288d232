# Sourced by the scripts: installs the Debian packages named that are not
# installed yet, without questions, through sudo when not run as root.
#
#   need_packages [--recommends] PACKAGE...
#
# Only what is missing is installed, and nothing at all (not even a refresh
# of the package lists) when everything is there. --recommends also brings
# each package's recommended companions (the browser's sandbox, say).
need_packages() {
  local recommends=(--no-install-recommends)
  if [ "${1:-}" = --recommends ]; then
    recommends=()
    shift
  fi
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${recommends[@]}" "${missing[@]}"
}

# The same for programs that may come from elsewhere than Debian (node with
# its own npm, a browser of one's own): each COMMAND not on the PATH has its
# PACKAGE installed.
#
#   need_commands [--recommends] COMMAND:PACKAGE...
need_commands() {
  local options=()
  if [ "${1:-}" = --recommends ]; then
    options=(--recommends)
    shift
  fi
  local packages=() pair
  for pair in "$@"; do
    command -v "${pair%%:*}" >/dev/null || packages+=("${pair#*:}")
  done
  ((${#packages[@]})) || return 0
  need_packages "${options[@]}" "${packages[@]}"
}
