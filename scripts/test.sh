#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything with warnings as errors and runs the whole test suite
# headless. Exits non-zero on any failure.
#   test.sh            the release build (preset ci)
#   test.sh debug      the same at -O0 (preset debug)
#   test.sh asan-ubsan the same under address and undefined-behaviour sanitizers
#   test.sh tsan       the threaded suites (circuit, Touchstone, every ui suite) under the
#                      thread sanitizer; the test preset adds .ci/tsan.supp to TSAN_OPTIONS
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-ci}"
bash scripts/install-deps.sh test
export QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96
unset DISPLAY
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset" --timeout 600 </dev/null
