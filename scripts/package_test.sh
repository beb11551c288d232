#!/usr/bin/env bash
# Builds the Debian package from the release build of the package preset
# (build-package/), has lintian check it, unpacks it into a scratch root and
# checks what it installs: every command, hardened and stripped, with a
# manual page that renders and names every option of the command's --help;
# the menu entry with its action for the test sheet, the MIME type of the
# test log, the AppStream metadata, the guide with its pictures, the
# copyright and the changelog, the test sheet's files (those of the web
# build's site folder, when one has been made). Then it replays a short
# session with the installed replay tool: the worked example from the title
# to the graph and out through choice 5; and serves a log with the installed
# sheet server.
#
#   scripts/package_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh
. scripts/lib/presets.sh
need_packages lintian appstream desktop-file-utils man-db
bash scripts/build.sh package >/dev/null
dir=$(preset_dir package)
rm -f "$dir"/foucault_*.deb
cpack --preset package >/dev/null
deb=$(ls "$dir"/foucault_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

fail() { echo "package test: $*"; exit 1; }

version=$(dpkg-deb -f "$deb" Version)
[ "$(dpkg-deb -f "$deb" Maintainer)" = "The Foucault developers <maintainers@foucault.invalid>" ] ||
  fail "the maintainer is not the project's"
dpkg-deb -f "$deb" Depends | tr ',' '\n' | grep -x ' *fonts-dejavu-core' >/dev/null ||
  fail "the package does not depend on fonts-dejavu-core, whose fonts the pictures are drawn in"

# The commands. Each answers --help, is stripped and hardened, and has its
# manual page, which names every option its --help names.
commands=()
for bin in "$root"/usr/bin/*; do
  [ -e "$bin" ] || fail "the package installs no command"
  commands+=("$(basename "$bin")")
done
for name in foucault foucault-replay foucault-report foucault-sheet; do
  [ -x "$root/usr/bin/$name" ] || fail "the package lacks the command $name"
done
# The options a --help lists, one a line: the -x and --name forms at the
# start of its option lines, without their values (which may hold commas of
# their own, as in FORMAT:{text,csv,json}).
help_options() {
  awk '/^ +-/ { sub(/^ +/, ""); sub(/[ =].*/, ""); n = split($0, o, ","); for (i = 1; i <= n; i++) print o[i] }'
}
for name in "${commands[@]}"; do
  bin="$root/usr/bin/$name"
  [ -x "$bin" ] || fail "/usr/bin/$name is not executable"
  help=$("$bin" --help) || fail "$name --help exits with an error"
  # (Whole outputs are read: a grep -q that stops early would fail the pipe.)
  ! readelf -SW "$bin" | grep '\.symtab' >/dev/null || fail "/usr/bin/$name is not stripped"
  readelf -lW "$bin" | grep GNU_RELRO >/dev/null || fail "/usr/bin/$name has no read-only relocations"
  readelf -dW "$bin" | grep -E 'BIND_NOW|FLAGS_1.*NOW' >/dev/null || fail "/usr/bin/$name does not bind its symbols at start"
  readelf -W --dyn-syms "$bin" | grep -E '__[a-z]+_chk@' >/dev/null || fail "/usr/bin/$name calls no fortified C library function"

  page="$root/usr/share/man/man1/$name.1.gz"
  [ -s "$page" ] || fail "$name has no manual page (the package lacks /usr/share/man/man1/$name.1.gz, made from docs/man/$name.1.scd)"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) ||
    fail "the manual page of $name does not render"
  [ -z "$warnings" ] || fail "the manual page of $name renders with warnings: $warnings"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | sed 's/\xe2\x88\x92/-/g')
  grep -A1 -x NAME <<<"$text" | grep -E "^ +$name - " >/dev/null ||
    fail "the manual page of $name does not name it in its NAME section"
  options=$(help_options <<<"$help")
  [ -n "$options" ] || fail "found no options in $name --help"
  # A subcommand's options too (foucault-report mask): the names listed
  # under "Subcommands:" in the help.
  for sub in $(awk '/^Subcommands:/ { on = 1; next } on && /^  [a-z]/ { print $1 } on && /^$/ { on = 0 }' <<<"$help"); do
    sub_help=$("$bin" "$sub" --help) || fail "$name $sub --help exits with an error"
    grep -qE -- "(^|[^A-Za-z0-9-])$sub([^A-Za-z0-9-]|$)" <<<"$text" ||
      fail "the manual page of $name does not name its subcommand $sub"
    options+=" $(help_options <<<"$sub_help")"
  done
  for option in $options; do
    grep -qE -- "(^|[^A-Za-z0-9-])$option([^A-Za-z0-9-]|$)" <<<"$text" ||
      fail "the manual page of $name does not name its option $option"
  done
done

# The menu entry, its icon and the MIME type of the test log.
id=io.github.foucault_atm.Foucault
desktop="$root/usr/share/applications/$id.desktop"
for f in "$desktop" "$root/usr/share/pixmaps/foucault.png" "$root/usr/share/icons/hicolor/256x256/apps/foucault.png" \
         "$root/usr/share/mime/packages/foucault.xml"; do
  [ -s "$f" ] || fail "package lacks ${f#"$root"}"
done
# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }
[ "$(png_size "$root/usr/share/icons/hicolor/256x256/apps/foucault.png")" = 256x256 ] ||
  fail "the theme icon is not 256 x 256"
[ "$(png_size "$root/usr/share/pixmaps/foucault.png")" = 301x301 ] || fail "the icon is not the 301 x 301 emblem"
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
grep -qx "Exec=foucault %f" "$desktop" || fail "the desktop entry does not start foucault with the file opened"
grep -qx "Actions=sheet;" "$desktop" && grep -qx "Exec=foucault-sheet %f" "$desktop" ||
  fail "the desktop entry has no action that opens the file in the test sheet"

# The software centres' metadata: valid, for this release, and launching
# the menu entry of the package.
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
[ -s "$metainfo" ] || fail "package lacks /usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "the AppStream metadata is not valid"
grep -qF "<release version=\"$version\"" "$metainfo" || fail "the AppStream metadata does not name release $version"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the AppStream metadata does not launch the menu entry $id.desktop"

# The guide with every picture it links to, the copyright and the changelog.
doc="$root/usr/share/doc/foucault"
for f in README.md copyright changelog.gz; do
  [ -s "$doc/$f" ] || fail "package lacks /usr/share/doc/foucault/$f"
done
links=$(grep -oE '\]\([^)#:]+\)' "$doc/README.md" | sed 's/^](//; s/)$//' | sort -u)
[ -n "$links" ] || fail "found no pictures in the installed guide"
for link in $links; do
  [ -s "$doc/$link" ] || fail "the installed guide links to $link, which is not beside it"
done
sed -n 1p "$doc/copyright" | grep -x "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" >/dev/null ||
  fail "the copyright file is not in the machine-readable format"
zcat "$doc/changelog.gz" | sed -n 1p | grep -F "foucault ($version) " >/dev/null || fail "the changelog does not begin with version $version"

# Every error and warning counts; informational tags are shown but pass.
lintian --no-override --display-info "$deb" >"$root/lintian.txt" 2>&1 || true
cat "$root/lintian.txt"
! grep -qE '^[EW]: ' "$root/lintian.txt" || fail "lintian reports errors or warnings on $(basename "$deb")"

# The package, the tool and the title all name one version.
[ "$("$root/usr/bin/foucault-replay" --version)" = "foucault-replay $version" ] ||
  fail "foucault-replay --version does not say $version"

session='{snap title}x200{Enter}1200{Enter}4{Enter}-1{Enter}40{Enter}65{Enter}85{Enter}100{Enter}'
session+='0{Enter}.9{Enter}1.95{Enter}3.1{Enter}1{Enter}{wait}2{snap graph}x{wait}{Enter}{wait}5'
printf '%s' "$session" | "$root/usr/bin/foucault-replay" - "$root/out" && code=0 || code=$?
[ "$code" -eq 0 ] || fail "installed foucault-replay exited $code, expected 0"
[ "$(tail -1 "$root/out/log.txt")" = "exit 0" ] || fail "the session did not end with choice 5"
grep -qwF "$version" "$root/out/title.txt" || fail "the title does not show version $version"
grep -q "( wavefront error:   / 1.52 )" "$root/out/graph.txt" || fail "the graph does not show the worked example's result"
[ -s "$root/out/graph.png" ] || fail "no picture of the graph"

# The same session with a test log, reported by the installed report, and a
# mask drawn with the fonts the package depends on.
printf '%s' "${session#\{snap title\}}" | "$root/usr/bin/foucault-replay" --log "$root/mirror.foucault" - "$root/logged" ||
  fail "installed foucault-replay --log failed"
[ "$("$root/usr/bin/foucault-report" --version)" = "foucault-report $version" ] ||
  fail "foucault-report --version does not say $version"
"$root/usr/bin/foucault-report" --history "$root/mirror.foucault" | grep -q 'λ/3.05' ||
  fail "the installed report does not give the worked example's λ/3.05"
"$root/usr/bin/foucault-report" mask "$root/mirror.foucault" -o "$root/mask.pdf" >/dev/null &&
  [ -s "$root/mask.pdf" ] || fail "the installed report draws no mask"
# The test sheet's files: every one the web build's site folder holds (of
# the kinds the server serves), as it is there. That folder is the web
# build's (bash scripts/web.sh); a package made without it has none.
sheet="$root/usr/share/foucault/sheet"
if [ -d build-web/site ]; then
  while IFS= read -r -d '' f; do
    cmp -s "$f" "$sheet/${f#build-web/site/}" || fail "the package lacks the sheet's file ${f#build-web/site/}, or another one"
  done < <(find build-web/site -type f -regextype egrep \
             -regex '.*\.(html|js|mjs|css|wasm|png|svg|json|ico|webmanifest)' ! -path '*/.*' -print0)
fi

# The installed sheet server: its version, then a log served, read at
# /api/log and the server stopped by SIGTERM. It finds the sheet's files
# installed beside it; until the web build has a sheet, a folder of its own
# stands in for them, after the command has said where it looked.
[ "$("$root/usr/bin/foucault-sheet" --version)" = "foucault-sheet $version" ] ||
  fail "foucault-sheet --version does not say $version"
site=()
if [ ! -f "$sheet/sheet.html" ]; then
  ! timeout 10 "$root/usr/bin/foucault-sheet" --no-browser 2>"$root/sheet-err.txt" ||
    fail "the installed foucault-sheet serves without a sheet"
  grep -qF "are not in $sheet " "$root/sheet-err.txt" ||
    fail "the installed foucault-sheet does not look for the sheet where the package installs it: $(cat "$root/sheet-err.txt")"
  mkdir "$root/site"
  echo '<!doctype html><title>sheet</title>' >"$root/site/sheet.html"
  site=(--site "$root/site")
fi
"$root/usr/bin/foucault-sheet" --no-browser "${site[@]}" "$root/sheet.foucault" >"$root/sheet-out.txt" &
server=$!
for _ in $(seq 100); do
  grep -q '^foucault-sheet: the test sheet of ' "$root/sheet-out.txt" && break
  sleep 0.1
done
url=$(grep -o 'http://127\.0\.0\.1:[0-9]*/?token=[0-9a-f]*' "$root/sheet-out.txt") ||
  { kill "$server"; fail "the installed foucault-sheet prints no address: $(cat "$root/sheet-out.txt")"; }
log_answer=$(python3 -c 'import sys, urllib.request; print(urllib.request.urlopen(sys.argv[1]).read().decode())' \
  "${url%%/\?token=*}/api/log?token=${url##*token=}") || { kill "$server"; fail "the installed foucault-sheet does not answer /api/log"; }
kill -TERM "$server"
wait "$server" || fail "the installed foucault-sheet did not end with exit code 0 on SIGTERM"
grep -qF '"name":"sheet.foucault"' <<<"$log_answer" || fail "/api/log does not name the log: $log_answer"
[ "$(tail -1 "$root/sheet-out.txt")" = "foucault-sheet: stopped" ] || fail "the installed foucault-sheet does not say it stopped"
echo "package $(basename "$deb") passes lintian, installs and runs"
