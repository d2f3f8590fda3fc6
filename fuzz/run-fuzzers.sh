#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang in build/fuzz, replays each committed seed corpus,
# then fuzzes each target for a bounded time. Exits non-zero on any finding (a failed
# property, a sanitizer report, a crash, a timeout or running out of memory).
#   fuzz/run-fuzzers.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
case "$seconds" in
  '' | *[!0-9]*) echo "usage: $0 [seconds]" >&2; exit 2 ;;
esac

# clang and its fuzzer runtime, with what every build needs.
bash scripts/install-deps.sh fuzz

build=build/fuzz
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTREVALO1_BUILD_FUZZ=ON -DBUILD_TESTING=OFF -DTREVALO1_WARNINGS_AS_ERRORS=ON
cmake --build "$build" --target fuzz_numeric_field fuzz_format_result fuzz_touchstone

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# target  max_len (texts up to 4096 bytes; doubles are 8 bytes each; files up to 8192)
targets=("fuzz_numeric_field 4096" "fuzz_format_result 256" "fuzz_touchstone 8192")
failed=()
summary=()
for entry in "${targets[@]}"; do
  read -r target max_len <<<"$entry"
  exe="$build/fuzz/$target"
  seeds="fuzz/corpus/$target"
  work="$build/corpus/$target"
  artifacts="$build/artifacts/$target/"
  log="$build/$target.log"
  mkdir -p "$work" "$artifacts"
  dict=()
  if [ -f "fuzz/${target#fuzz_}.dict" ]; then dict=(-dict="fuzz/${target#fuzz_}.dict"); fi

  echo "== $target: seed corpus"
  if ! "$exe" -artifact_prefix="$artifacts" "$seeds"/* </dev/null >"$log.seeds" 2>&1; then
    tail -n 40 "$log.seeds"
    failed+=("$target (seed corpus)")
    continue
  fi

  echo "== $target: fuzzing for ${seconds}s"
  # New inputs go to the first directory, so the committed seeds stay as they are.
  if "$exe" "${dict[@]}" -max_len="$max_len" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts" \
      "$work" "$seeds" </dev/null >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 || true)
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 || true)
    corpus=$(grep -o 'corp: [0-9]*' "$log" | tail -n 1 || true)
    summary+=("$target: ${runs:-?} runs in ${seconds}s, ${cov:-cov: ?}, ${ft:-ft: ?}, ${corpus:-corp: ?}")
  else
    grep -E 'property violated|ERROR|SUMMARY|^value|^text' "$log" | head -n 20 || true
    tail -n 40 "$log"
    echo "Reproduce with: $exe ${artifacts}<file>"
    failed+=("$target")
  fi
done

echo "== summary"
for line in "${summary[@]}"; do echo "$line"; done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "FINDINGS in: ${failed[*]} (inputs in $build/artifacts/)" >&2
  exit 1
fi
echo "No findings."
