#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages a build needs, and the Italian locale the
# tests run under. Only what is missing is installed.
#   install-deps.sh build   compiler, CMake, Qt 6 (with Charts) and its Italian translations,
#                           oneTBB, Boost's headers (the band's root finder), the font
#   install-deps.sh test    the above plus GoogleTest, Qt's private headers (window-system
#                           events in the window tests), ngspice (the netlists' check), what
#                           reads the parts dialog over AT-SPI (Xvfb, D-Bus, at-spi2-core,
#                           pyatspi, xdotool) and the test locale
#   install-deps.sh bench   build plus Google Benchmark
#   install-deps.sh fuzz    build plus clang and its libFuzzer runtime
#   install-deps.sh package build plus cpack's DEB tools (dpkg-shlibdeps) and the checks of
#                           the package: lintian, desktop-file-validate, appstreamcli,
#                           hardening-check (devscripts), man and groff
#   install-deps.sh screenshot  build plus Xvfb, xdotool and ImageMagick, and the Italian locale
set -euo pipefail

what="${1:-build}"
packages=(cmake ninja-build g++ qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-qpa-plugins
  qt6-translations-l10n libtbb-dev libboost-dev fonts-liberation2 locales)
case "$what" in
  build) ;;
  test) packages+=(libgtest-dev libgmock-dev qt6-base-private-dev ngspice
    xvfb dbus at-spi2-core python3-pyatspi xdotool) ;;
  bench) packages+=(libbenchmark-dev procps python3) ;;
  fuzz) packages+=(clang-14 libclang-rt-14-dev) ;;
  package) packages+=(dpkg-dev lintian desktop-file-utils appstream devscripts man-db
    groff-base) ;;
  screenshot) packages+=(xvfb xauth xdotool imagemagick) ;;
  *) echo "usage: $0 [build|test|bench|fuzz|package|screenshot]" >&2; exit 2 ;;
esac

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # A new machine may have no package lists yet.
  if ! as_root apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null; then
    as_root apt-get update -q </dev/null
    as_root apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
  fi
fi

# The tests check results under Italian regional settings (decimal comma).
if { [ "$what" = test ] || [ "$what" = fuzz ] || [ "$what" = screenshot ]; } && ! locale -a 2>/dev/null | grep -qix 'it_IT\.utf-\?8'; then
  echo "Generating the it_IT.UTF-8 locale"
  if [ -f /etc/locale.gen ] && grep -q '^# *it_IT.UTF-8 UTF-8' /etc/locale.gen; then
    as_root sed -i 's/^# *\(it_IT.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^it_IT.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'it_IT.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  fi
  as_root locale-gen </dev/null >/dev/null || as_root localedef -i it_IT -f UTF-8 it_IT.UTF-8
fi
