#!/bin/sh
# Builds the bench preset, runs the search benchmark and checks its targets:
#   fast sweep + scan <= 1.4 x the nine-division floor, and >= 3 x faster
#   than the reference; a whole click at N = 10^7 <= 2.5 x the floor;
#   the arrays hold no more than 32 (N + 2) bytes plus a constant.
# Exits 1 when a target is missed.
set -eu
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench
out=build/bench/search_bench.json
./build/bench/bench/search_bench --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$out" --benchmark_out_format=json
python3 - "$out" <<'PY'
import json, sys

SLACK_BYTES = 4 * 8 * 32768  # kSampleArraySlack elements per array

runs = json.load(open(sys.argv[1]))["benchmarks"]
scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
median = {}
counters = {}
for r in runs:
    if r.get("aggregate_name") != "median":
        continue
    name, n = r["run_name"].split("/")
    n = int(n)
    median[(name, n)] = r["real_time"] * scale[r["time_unit"]] / (n + 1)
    counters[(name, n)] = r

print()
print("ns per sample (median of 3)")
for (name, n), t in sorted(median.items()):
    print(f"  {name:24s} N = {n:>9d}  {t:7.2f}")

ok = True
def target(text, value, limit, below):
    global ok
    holds = value <= limit if below else value >= limit
    ok = ok and holds
    sign = "<=" if below else ">="
    print(f"  {text:48s} {value:6.2f}  (target {sign} {limit})  {'holds' if holds else 'MISSED'}")

print()
print("ratios")
for n in (10000, 1000000, 10000000):
    floor = median[("divisionFloor", n)]
    fast = median[("sweepAndScan", n)]
    ref = median[("referenceSweepAndScan", n)]
    target(f"fast sweep / division floor, N = {n}", fast / floor, 1.4, True)
    target(f"reference / fast sweep, N = {n}", ref / fast, 3.0, False)
n = 10000000
target(f"whole click / division floor, N = {n}",
       median[("wholeClick", n)] / median[("divisionFloor", n)], 2.5, True)

click = counters[("wholeClick", n)]
held = click["held_bytes_per_element"] * (n + 2)
print()
print("memory at N = 10^7")
print(f"  arrays hold {held / 1e6:.1f} MB, 32 (N + 2) = {32 * (n + 2) / 1e6:.1f} MB;"
      f" process peak {click['max_rss_bytes'] / 1e6:.1f} MB")
holds = held <= 32 * (n + 2) + SLACK_BYTES
ok = ok and holds
print(f"  arrays <= 32 (N + 2) bytes + {SLACK_BYTES} bytes: {'holds' if holds else 'MISSED'}")
print(f"  first click (fresh arrays, page faults): {median[('firstClick', n)]:.2f} ns per sample")
sys.exit(0 if ok else 1)
PY
