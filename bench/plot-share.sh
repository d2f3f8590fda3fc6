#!/bin/sh
# Builds the bench preset and measures what the plot adds to a search click:
# the chart's whole update (decimation, exact curve, readout, series, one
# repaint) against the click's arrays, sweep and scan, at N = 10^7 and 10^8.
# Target: at most 10 % at N = 10^8. Needs about 3.3 GB of memory.
# Exits 1 when the target is missed.
set -eu
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench --target sweep_plot_bench
out=build/bench/sweep_plot_bench.json
./build/bench/bench/sweep_plot_bench --benchmark_out="$out" --benchmark_out_format=json
python3 - "$out" <<'PY'
import json, sys

scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
ms = {}
for r in json.load(open(sys.argv[1]))["benchmarks"]:
    name, n = r["run_name"].split("/")[:2]
    ms[(name, int(n))] = r["real_time"] * scale[r["time_unit"]]

print()
ok = True
for n in (10000000, 100000000):
    click = ms[("searchClick", n)]
    plot = ms[("chartUpdate", n)]
    share = plot / click
    line = f"N = {n:>9d}: click {click:8.1f} ms, plot {plot:6.1f} ms, share {100 * share:5.1f} %"
    if n == 100000000:
        holds = share <= 0.10
        ok = ok and holds
        line += f"  (target <= 10 %) {'holds' if holds else 'MISSED'}"
    print(line)
sys.exit(0 if ok else 1)
PY
