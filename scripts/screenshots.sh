#!/usr/bin/env bash
# Makes the guide's screenshots anew from the key scripts in docs/sessions,
# and the report's pictures (a chart, a Couder mask, and what the knife, a
# grating and a star show) from the example logs in docs/examples: run it
# after a change to a screen or a picture that is meant, and commit the
# pictures. Pictures of snapshots that no session makes any more are
# removed; the other pictures of docs/pictures are left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/presets.sh
bash scripts/build.sh default >/dev/null
bin=$(preset_dir default)
mkdir -p docs/screenshots
rm -f docs/screenshots/*.png
"$bin"/foucault-screenshots docs/sessions docs/screenshots

# The README's commands, as it shows them (the mask's PDF is rendered at
# 50 dpi by poppler-utils' pdftoppm for the page).
command -v pdftoppm >/dev/null || { echo "pdftoppm is missing: install Debian's poppler-utils"; exit 1; }
mkdir -p docs/pictures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin"/foucault-report --plot docs/pictures/mirror-plot.png --test 2 --test 3 --test 4 --average 5-7 \
  docs/examples/mirror.foucault
"$bin"/foucault-report mask docs/examples/mirror.foucault --paper a3 -o "$work/mirror-mask.pdf" >/dev/null
pdftoppm -r 50 -png -singlefile "$work/mirror-mask.pdf" docs/pictures/mirror-mask
for view in foucault ronchi star; do
  "$bin"/foucault-report simulate docs/examples/mirror.foucault --test 7 --view "$view" -o "docs/pictures/mirror-$view.png"
done
"$bin"/foucault-report simulate docs/examples/wrong-sense.foucault --view foucault -o docs/pictures/wrong-sense-foucault.png
ls docs/pictures/mirror-*.png docs/pictures/wrong-sense-*.png
