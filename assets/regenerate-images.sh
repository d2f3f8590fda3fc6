#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Redraws assets/schematic.png, assets/schematic@2x.png and assets/trevalo1-icon.png.
#
#   assets/regenerate-images.sh [build-dir]
#
# With a configured build dir, builds draw_schematic there; otherwise configures
# build/images (tests off) and builds only that target. Review the PNGs and the extents it
# prints, then commit them.
set -eu

assets=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$assets")
build=${1:-$repo/build/images}

# The resource lists the PNGs, so they must exist before CMake will configure.
for png in schematic.png schematic@2x.png trevalo1-icon.png; do
    [ -e "$assets/$png" ] || : > "$assets/$png"
done

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
fi
cmake --build "$build" --target draw_schematic

QT_QPA_PLATFORM=offscreen "$build/assets/draw_schematic" \
    "$assets/schematic.png" "$assets/trevalo1-icon.png" "$assets/schematic@2x.png"
