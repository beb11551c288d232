#!/usr/bin/env bash
# Installs the Debian packages that building and running need, where missing;
# with --tests also those the tests add.
#
#   scripts/setup.sh [--tests]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh

# The compiler and the libraries of the program and its tools, the console
# font it embeds, and those of the report, the log, the simulated views (the
# star test's transform), the test sheet's server (HTTP, OpenSSL's SHA-256,
# the QR code of its address) and the manual pages.
build_packages=(build-essential cmake pkg-config libsdl2-dev libx11-dev console-data libpng-dev
                libtomlplusplus-dev libcli11-dev libcairo2-dev fonts-dejavu-core libkissfft-dev scdoc
                nlohmann-json3-dev libcpp-httplib-dev libssl-dev libqrencode-dev)
# The test programs and benchmarks, the real window under Xvfb with its
# screenshots, the checks of the report's JSON and CSV (python3), of its
# PDF and SVG pictures, and of the package and its metadata.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool libxdamage1 imagemagick poppler-utils
               librsvg2-bin python3 lintian appstream libxml2-utils desktop-file-utils man-db
               clang-format clang-tidy)

case "${1:-}" in
  "") need_packages "${build_packages[@]}" ;;
  --tests) need_packages "${build_packages[@]}" "${test_packages[@]}" ;;
  *) echo "usage: scripts/setup.sh [--tests]" >&2; exit 2 ;;
esac
