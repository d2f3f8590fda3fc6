#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the bench preset and measures what the plot adds to a search click,
# as the window does it: the chart's whole update from the columns the scan
# found (exact curve, readout, series, one repaint) plus what finding them
# costs the scan beyond the scan alone, against the click's arrays, sweep and
# scan, at N = 10^7 and 10^8. Medians of 5 repetitions. Target: at most 10 %
# at N = 10^8. Needs about 3.3 GB of memory. Exits 1 when the target is missed.
set -eu
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target sweep_plot_bench
out=build/bench/sweep_plot_bench.json
echo "load: $(uptime)"
./build/bench/bench/sweep_plot_bench --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_out="$out" --benchmark_out_format=json
echo "load: $(uptime)"
python3 - "$out" <<'PY'
import json, sys

scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
ms = {}
for r in json.load(open(sys.argv[1]))["benchmarks"]:
    if r.get("aggregate_name", "median") != "median":
        continue
    name, n = r["run_name"].split("/")[:2]
    ms[(name, int(n))] = r["real_time"] * scale[r["time_unit"]]

print()
ok = True
for n in (10000000, 100000000):
    click = ms[("searchClick", n)]
    scan, fused = ms[("scanAlone", n)], ms[("scanWithColumns", n)]
    extra = max(0.0, fused - scan)
    chart = ms[("chartUpdate", n)]
    plot = chart + extra
    share = plot / click
    print(f"N = {n:>9d}: scan alone {scan:6.2f} ms, scan with columns {fused:6.2f} ms, "
          f"chart update {chart:5.2f} ms (decimating anew {ms[('chartUpdateDecimating', n)]:5.2f} ms)")
    line = (f"{'':14}click {click:7.1f} ms, plot {plot:5.2f} ms "
            f"(chart + {extra:4.2f} ms of the scan), share {100 * share:4.1f} %")
    if n == 100000000:
        holds = share <= 0.10
        ok = ok and holds
        line += f"  (target <= 10 %) {'holds' if holds else 'MISSED'}"
    print(line)
sys.exit(0 if ok else 1)
PY
