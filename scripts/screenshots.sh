#!/usr/bin/env bash
# Makes the guide's screenshots anew from the key scripts in docs/sessions.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
rm -f docs/screenshots/*.png
build/foucault-screenshots docs/sessions docs/screenshots
