#!/usr/bin/env bash
# Builds the program for the web browser into build-web/site/ (or
# $WEB_BUILD_DIR/site) with Debian's emscripten. With the argument `serve`
# it then serves the page on http://localhost:${PORT:-8000}/.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v emcmake >/dev/null || need+=(emscripten)
[ -e /usr/share/consolefonts/default8x16.psf.gz ] || need+=(console-data)
command -v python3 >/dev/null || need+=(python3)
if ((${#need[@]})); then
  echo "Installing: ${need[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
fi

# Debian's emscripten runs its JavaScript tools with the node on PATH, which
# may not search Debian's own node modules (acorn) by itself.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

dir=${WEB_BUILD_DIR:-build-web}
emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" -j "$(nproc)"
echo "The page: $dir/site/index.html"

if [ "${1:-}" = serve ]; then
  port=${PORT:-8000}
  echo "Serving on http://localhost:$port/ (Ctrl+C ends)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$dir/site"
fi
