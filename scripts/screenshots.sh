#!/usr/bin/env bash
# Makes the guide's screenshots anew from the key scripts in docs/sessions:
# run it after a change to a screen that is meant, and commit the pictures.
# Pictures of snapshots that no session makes any more are removed.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/presets.sh
bash scripts/build.sh default >/dev/null
mkdir -p docs/screenshots
rm -f docs/screenshots/*.png
"$(preset_dir default)"/foucault-screenshots docs/sessions docs/screenshots
