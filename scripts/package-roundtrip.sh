#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a release, packs it with cpack -G DEB and checks the package with Debian's own tools
# (lintian, desktop-file-validate, appstreamcli, man, hardening-check), any error or warning
# failing; then installs it with apt-get, checks the installed files and the manual page,
# starts the installed program headless and checks it keeps running, and removes the package.
# Exits non-zero on any failure. Needs no display and no standard input; runs as root or
# through sudo.
#   scripts/package-roundtrip.sh          remove the package at the end
#   scripts/package-roundtrip.sh --keep   leave it installed
set -euo pipefail
cd "$(dirname "$0")/.."
keep=0
case "${1:-}" in
  '') ;;
  --keep) keep=1 ;;
  *) echo "usage: $0 [--keep]" >&2; exit 2 ;;
esac
exec </dev/null
export DEBIAN_FRONTEND=noninteractive

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo -n "$@"; fi
}
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# Runs a checker that must succeed and print nothing.
silent() {
  local what="$1" out status=0
  shift
  out="$("$@" 2>&1)" || status=$?
  if [ "$status" -ne 0 ] || [ -n "$out" ]; then
    printf '%s\n' "$out"
    fail "$what (exit status $status)"
  fi
  echo "$what: nothing to report"
}
installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}
apt_install() {
  # A new machine may have no package lists yet.
  if ! as_root apt-get install -y -q --no-install-recommends "$@"; then
    as_root apt-get update -q
    as_root apt-get install -y -q --no-install-recommends "$@"
  fi
}

bash scripts/install-deps.sh package

echo "== release build and package"
build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTREVALO1_BUILD_TESTS=OFF -DTREVALO1_WARNINGS_AS_ERRORS=ON
cmake --build "$build"
rm -f "$build"/trevalo1_*.deb
(cd "$build" && cpack -G DEB)
debs=("$build"/trevalo1_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one trevalo1_*.deb in $build"
deb="${debs[0]}"

# apt's download user must be able to read the file.
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
chmod 755 "$stage"

echo "== package metadata"
dpkg-deb -I "$deb"
[ "$(dpkg-deb -f "$deb" Package)" = trevalo1 ] || fail "package name"
version="$(dpkg-deb -f "$deb" Version)"
maintainer="Trevalo1 developers <trevalo1-dev@lists.example.org>"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] || fail "maintainer"
depends="$(dpkg-deb -f "$deb" Depends)"
for p in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins qt6-translations-l10n \
  fonts-liberation2; do
  grep -Eq "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends lacks $p: $depends"
done
# Every dependency must be a package apt knows, or a new machine cannot install it.
for p in $(sed 's/([^)]*)//g; s/,/ /g; s/|/ /g' <<<"$depends"); do
  apt-cache show "$p" >/dev/null 2>&1 || fail "apt knows no package $p"
done

id=org.example.trevalo1
root="$stage/root"
dpkg-deb -x "$deb" "$root"
desktop_file="usr/share/applications/$id.desktop"
metainfo="usr/share/metainfo/$id.metainfo.xml"
manpage="usr/share/man/man1/trevalo1.1.gz"
for f in usr/bin/trevalo1 "$desktop_file" "$metainfo" "$manpage" usr/share/doc/trevalo1/copyright \
  usr/share/doc/trevalo1/changelog.gz; do
  [ -f "$root/$f" ] || fail "the package lacks /$f"
done

echo "== lintian"
# Overrides live in the package (usr/share/lintian/overrides/trevalo1), each with its reason.
status=0
report="$(lintian --display-info --pedantic --fail-on error,warning "$deb" 2>&1)" || status=$?
printf '%s\n' "$report"
! grep -qE '^[EW]: ' <<<"$report" || fail "lintian reports errors or warnings"
[ "$status" -eq 0 ] || fail "lintian ended with status $status"
echo "lintian: no error, no warning"

echo "== desktop-file-validate"
silent desktop-file-validate desktop-file-validate "$root/$desktop_file"

echo "== appstreamcli validate"
# The metainfo alone, then with the desktop file and the icon it names.
for mode in validate validate-tree; do
  target="$root/$metainfo"
  [ "$mode" = validate ] || target="$root"
  status=0
  report="$(appstreamcli "$mode" --no-net --pedantic "$target" 2>&1)" || status=$?
  printf '%s\n' "$report"
  ! grep -qE '^[EW]: ' <<<"$report" || fail "appstreamcli $mode reports errors or warnings"
  [ "$status" -eq 0 ] || fail "appstreamcli $mode ended with status $status"
done

echo "== manual page"
# The page itself to /dev/null: what is left are groff's and man's warnings.
silent "man --warnings" sh -c 'MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null' sh \
  "$root/$manpage"
page="$(MANWIDTH=80 man -l "$root/$manpage" 2>/dev/null)"
head -n 8 <<<"$page"

echo "== versions"
# The version is written by hand in the changelog, the metainfo and the manual page.
changelog="$(zcat "$root/usr/share/doc/trevalo1/changelog.gz")"
[ "$(dpkg-parsechangelog -l - -S Version <<<"$changelog")" = "$version" ] ||
  fail "the changelog's latest entry is not version $version"
grep -q "<release version=\"$version\"" "$root/$metainfo" || fail "$metainfo has no release $version"
grep -q "^\.TH .*\"trevalo1 $version\"" <<<"$(zcat "$root/$manpage")" ||
  fail "the manual page is not that of version $version"

echo "== hardening-check"
# Ignored: fortified functions, since no call of the program has a destination of a size known
# when compiling (hence the lintian override too); control-flow protection, since Debian 12's
# own start files (Scrt1.o, crti.o) carry no IBT/SHSTK note and the linker then drops it.
hardening-check --nofortify --nocfprotection "$root/usr/bin/trevalo1" ||
  fail "hardening-check"

echo "== install"
cp "$deb" "$stage/"
chmod 644 "$stage/$(basename "$deb")"
if installed trevalo1; then
  as_root apt-get remove -y -q trevalo1
fi
apt_install "$stage/$(basename "$deb")"
installed trevalo1 || fail "trevalo1 is not installed after apt-get install"

echo "== installed files"
[ -x /usr/bin/trevalo1 ] || fail "/usr/bin/trevalo1 missing or not executable"
desktop="/$desktop_file"
icon=/usr/share/icons/hicolor/256x256/apps/trevalo1.png
[ -f "$desktop" ] || fail "$desktop missing"
[ -f "$icon" ] || fail "$icon missing"
mime=/usr/share/mime/packages/trevalo1.xml
[ -f "$mime" ] || fail "$mime missing"
grep -q '<glob pattern="\*.s2p"/>' "$mime" || fail "$mime does not claim *.s2p"
! grep -q '<glob pattern="\*.ts"/>' "$mime" || fail "$mime claims *.ts"
for line in 'Name=Trevalo1' 'Exec=trevalo1 %f' 'MimeType=application/x-touchstone-2port;' \
  'Icon=trevalo1' 'Terminal=false' \
  'Categories=Science;Electronics;Engineering;'; do
  grep -qxF "$line" "$desktop" || fail "$desktop lacks the line $line"
done
[ -f "/$metainfo" ] || fail "/$metainfo missing"
[ "$(man -w trevalo1 2>&1)" = "/$manpage" ] || {
  grep -rhs '^path-exclude' /etc/dpkg/dpkg.cfg.d/ || true
  fail "man -w trevalo1 does not find /$manpage: $(man -w trevalo1 2>&1)"
}
page="$(MANWIDTH=80 man trevalo1 2>/dev/null)" || fail "man trevalo1 ended with an error"
grep -q '^NAME' <<<"$page" || fail "man trevalo1 shows no page"
# PNG signature, then the IHDR width and height (big-endian) at bytes 16 to 23.
[ "$(od -An -tx1 -N8 "$icon" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$icon is no PNG"
[ "$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n')" = 0000010000000100 ] || fail "$icon is not 256x256"
if ldd /usr/bin/trevalo1 | grep -q 'not found'; then
  ldd /usr/bin/trevalo1
  fail "unresolved libraries"
fi

echo "== start the installed program headless"
log="$stage/trevalo1.log"
(cd / && exec env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen /usr/bin/trevalo1 \
  >"$log" 2>&1 </dev/null) &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$stage"' EXIT
sleep 5
if ! kill -0 "$pid" 2>/dev/null; then
  status=0
  wait "$pid" || status=$?
  cat "$log"
  fail "trevalo1 ended within 5 s (exit status $status)"
fi
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
# 143: ended by our SIGTERM, as expected of a program still running.
[ "$status" -eq 143 ] || { cat "$log"; fail "trevalo1 ended with status $status, not by SIGTERM"; }
echo "trevalo1 ran for 5 s and stopped on SIGTERM"
if [ -s "$log" ]; then echo "-- its output:"; cat "$log"; fi

if [ "$keep" -eq 0 ]; then
  echo "== remove"
  as_root apt-get remove -y -q trevalo1
  ! installed trevalo1 || fail "trevalo1 still installed after apt-get remove"
  [ ! -e /usr/bin/trevalo1 ] || fail "/usr/bin/trevalo1 left behind"
fi
echo "Package round trip passed: $deb ($(stat -c %s "$deb") bytes)"
