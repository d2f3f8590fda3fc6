#!/usr/bin/env bash
# Builds a release, packs it with cpack -G DEB, installs the package with apt-get, checks the
# installed files, starts the installed program headless and checks it keeps running, then
# removes the package. Exits non-zero on any failure. Needs no display and no standard input;
# runs as root or through sudo.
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

echo "== package metadata"
dpkg-deb -I "$deb"
[ "$(dpkg-deb -f "$deb" Package)" = trevalo1 ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "Trevalo1 developers" ] || fail "maintainer"
depends="$(dpkg-deb -f "$deb" Depends)"
for p in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins qt6-translations-l10n \
  fonts-liberation2; do
  grep -Eq "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends lacks $p: $depends"
done
# Every dependency must be a package apt knows, or a new machine cannot install it.
for p in $(sed 's/([^)]*)//g; s/,/ /g; s/|/ /g' <<<"$depends"); do
  apt-cache show "$p" >/dev/null 2>&1 || fail "apt knows no package $p"
done

echo "== install"
# apt's download user must be able to read the file.
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
cp "$deb" "$stage/"
chmod 755 "$stage"
chmod 644 "$stage/$(basename "$deb")"
if installed trevalo1; then
  as_root apt-get remove -y -q trevalo1
fi
apt_install "$stage/$(basename "$deb")"
installed trevalo1 || fail "trevalo1 is not installed after apt-get install"

echo "== installed files"
[ -x /usr/bin/trevalo1 ] || fail "/usr/bin/trevalo1 missing or not executable"
desktop=/usr/share/applications/trevalo1.desktop
icon=/usr/share/icons/hicolor/256x256/apps/trevalo1.png
[ -f "$desktop" ] || fail "$desktop missing"
[ -f "$icon" ] || fail "$icon missing"
mime=/usr/share/mime/packages/trevalo1.xml
[ -f "$mime" ] || fail "$mime missing"
grep -q '<glob pattern="\*.s2p"/>' "$mime" || fail "$mime does not claim *.s2p"
! grep -q '<glob pattern="\*.ts"/>' "$mime" || fail "$mime claims *.ts"
for line in 'Name=Trevalo1' 'Exec=trevalo1 %f' 'MimeType=application/x-touchstone-2port;' \
  'Icon=trevalo1' 'Terminal=false' \
  'Categories=Education;Science;Electronics;'; do
  grep -qxF "$line" "$desktop" || fail "$desktop lacks the line $line"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
fi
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
