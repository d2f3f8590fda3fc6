#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the bench preset, runs the search benchmark once and prints its
# table and targets (all as ratios within the same run):
#   first click at N = 10^8 <= 1.5 x the parallel floor (same threads, fresh
#   huge-page arrays); warm click <= 1.3 x the parallel floor; on all cores,
#   the warm click <= 1.3 x the plain stores of the four arrays alone and the
#   first click <= 1.3 x the same stores into fresh arrays; the one-thread
#   sweep + scan <= 1.4 x the nine-division floor on two lanes (the floor the
#   target was set against; against the floor on the sweep's own four lanes
#   the ratio is printed too) and >= 3 x faster than the reference; a click at N = 10^4
#   <= 1.1 x the one-thread click on
#   zero-filled arrays; the arrays hold their storage and no more, and after
#   a search at the largest N and one at 10^4 the process keeps tens of MB.
# Then the Touchstone benchmark, with its target: opening a 68 MB file of
# 400 000 frequencies (read, parsed, every frequency's z on all cores)
# <= 0.5 x one thread's from_chars over its numbers; beside it, what the
# exact optimum and the amplifier's mu and MAG take of 10^6 frequencies.
# Then the chooser benchmark: the chooser of a 10^6-frequency file built,
# shown and painted once after the read in at most 0.5 s; and the parts
# dialog's: the power with parts against the analysis alone, and the dialog
# opened on 10^4 frequencies in at most 0.1 s, with ideal parts and with
# parts as bought (the Q fields set, twelve networks). Then the parts' core: the
# -1 dB band of a design's four networks (L, and Pi) in at most 1 ms.
# Then the window's benchmark: a warm click of the search through the shown
# window, from the press until the captions and the plot are updated, at
# N = 10^8 less the click at N = 1, <= 1.2 x the plain stores of the four
# arrays on all cores (warm), as the warm click's target above; the stores
# are timed beside the clicks.
# N = 10^8 needs about 7.5 GB available and is skipped with a message below
# that. Exits 1 when a target is missed. Extra arguments go to search_bench
# (e.g. --benchmark_repetitions=5). Run it on a quiet machine: the load
# average is printed with the table.
set -eu
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh bench
cmake --preset bench >/dev/null
cmake --build --preset bench
out=build/bench/search_bench.json
./build/bench/bench/search_bench --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$out" --benchmark_out_format=json "$@" >/dev/null
touchstone_out=build/bench/touchstone_bench.json
./build/bench/bench/touchstone_bench \
    --benchmark_filter='/400000|exactOptimum|amplifierFigures' --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$touchstone_out" --benchmark_out_format=json >/dev/null
status=0
python3 - "$out" "$(uptime)" <<'PY' || status=1
import json, sys

data = json.load(open(sys.argv[1]))
runs = data["benchmarks"]
scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
median = {}   # (name, n, threads) -> ns per click
counters = {}
for r in runs:
    if r.get("aggregate_name") != "median":
        continue
    parts = r["run_name"].split("/")
    name = parts[0]
    n = int(parts[1])
    threads = int(parts[2]) if len(parts) > 2 and parts[2].isdigit() else None
    # The store floors: warm (0) or fresh (1) arrays, as a name of their own.
    if name.endswith("StoreFloor") and len(parts) > 3 and parts[3].isdigit():
        name += ("Fresh", "Warm")[parts[3] == "0"]
    median[(name, n, threads)] = r["real_time"] * scale[r["time_unit"]]
    counters[(name, n, threads)] = r

def per_sample(key):
    return median[key] / (key[1] + 1)

print()
print(f"load: {sys.argv[2].strip()}")
print(f"host: {data['context'].get('num_cpus')} CPUs")
all_threads = max(t for (_, _, t) in median if t is not None)

sizes = sorted({n for (name, n, _) in median if name == "parallelFloor"})
if 100000000 not in sizes:
    print("N = 10^8 was skipped: not enough memory available")
for n in sizes:
    print()
    print(f"N = {n:.0e}: ms per click (ns per sample)")
    print(f"  {'threads':>7s}  {'parallel floor':>16s}  {'first click':>16s}  {'warm click':>16s}"
          f"  {'first/floor':>11s}  {'warm/floor':>10s}")
    threads = sorted({t for (name, m, t) in median if name == "parallelFloor" and m == n})
    for t in threads:
        cells = []
        for name in ("parallelFloor", "firstClick", "warmClick"):
            key = (name, n, t)
            cells.append(f"{median[key] / 1e6:8.2f} ({per_sample(key):5.2f})")
        f = median[("parallelFloor", n, t)]
        print(f"  {t:>7d}  {cells[0]:>16s}  {cells[1]:>16s}  {cells[2]:>16s}"
              f"  {median[('firstClick', n, t)] / f:11.2f}  {median[('warmClick', n, t)] / f:10.2f}")
    two = ("warmClickTwoPasses", n, all_threads)
    if two in median:
        print(f"  warm click as two passes (sweep, then scan), {all_threads} threads:"
              f" {median[two] / 1e6:.2f} ms")
    print(f"  the stores alone, ms: plain and streaming, warm and fresh arrays")
    print(f"  {'threads':>7s}  {'plain warm':>10s}  {'stream warm':>11s}  {'plain fresh':>11s}"
          f"  {'stream fresh':>12s}  {'warm click/plain warm':>21s}  {'first click/plain fresh':>23s}")
    for t in threads:
        w = median[("plainStoreFloorWarm", n, t)]
        f = median[("plainStoreFloorFresh", n, t)]
        print(f"  {t:>7d}  {w / 1e6:10.2f}  {median[('streamingStoreFloorWarm', n, t)] / 1e6:11.2f}"
              f"  {f / 1e6:11.2f}  {median[('streamingStoreFloorFresh', n, t)] / 1e6:12.2f}"
              f"  {median[('warmClick', n, t)] / w:21.2f}  {median[('firstClick', n, t)] / f:23.2f}")

print()
print("threads the program chooses against one thread (warm click, us)")
for n in sorted({n for (name, n, _) in median if name == "threshold"}):
    print(f"  N = {n:>8d}  chosen {median[('threshold', n, 0)] / 1e3:9.1f}"
          f"  one {median[('threshold', n, 1)] / 1e3:9.1f}"
          f"  all {median[('threshold', n, all_threads)] / 1e3:9.1f}")

ok = True
def target(text, value, limit, below):
    global ok
    holds = value <= limit if below else value >= limit
    ok = ok and holds
    sign = "<=" if below else ">="
    print(f"  {text:58s} {value:6.2f}  (target {sign} {limit})  {'holds' if holds else 'MISSED'}")

print()
print("targets")
big = max(sizes)
if big >= 100000000:
    target(f"first click / parallel floor, N = {big:.0e}, {all_threads} threads",
           median[("firstClick", big, all_threads)] / median[("parallelFloor", big, all_threads)],
           1.5, True)
for n in sizes:
    target(f"warm click / parallel floor, N = {n:.0e}, {all_threads} threads",
           median[("warmClick", n, all_threads)] / median[("parallelFloor", n, all_threads)],
           1.3, True)
if big >= 100000000:
    target(f"warm click / plain stores, warm, N = {big:.0e}, {all_threads} threads",
           median[("warmClick", big, all_threads)]
           / median[("plainStoreFloorWarm", big, all_threads)], 1.3, True)
    target(f"first click / plain stores, fresh, N = {big:.0e}, {all_threads} threads",
           median[("firstClick", big, all_threads)]
           / median[("plainStoreFloorFresh", big, all_threads)], 1.3, True)
for n in (10000, 1000000, 10000000):
    fast = per_sample(("sweepAndScan", n, None))
    target(f"one-thread sweep / two-lane division floor, N = {n}",
           fast / per_sample(("divisionFloorTwoLanes", n, None)), 1.4, True)
    print(f"  {'(one-thread sweep / division floor on its own lanes, N = ' + str(n) + ')':58s} "
          f"{fast / per_sample(('divisionFloor', n, None)):6.2f}")
    target(f"reference / one-thread sweep, N = {n}",
           per_sample(("referenceSweepAndScan", n, None)) / fast, 3.0, False)
target("click at N = 10^4 / one-thread zero-filled click",
       median[("warmClick", 10000, 0)] / median[("zeroFilledClick", 10000, None)], 1.1, True)

print()
print("memory")
def storage(count):
    b = 8 * count
    unit = 2 << 20 if b >= 2 << 20 else 4096
    return 4 * ((b + unit - 1) // unit * unit)
for n in sizes:
    click = counters[("warmClick", n, all_threads)]
    held = click["held_bytes"]
    holds = held == storage(n + 2)
    ok = ok and holds
    print(f"  N = {n:.0e}: arrays hold {held / 1e6:.1f} MB, 32 (N + 2) = {32 * (n + 2) / 1e6:.1f} MB"
          f" rounded to pages {storage(n + 2) / 1e6:.1f} MB: {'holds' if holds else 'MISSED'}")
shrink = [k for k in counters if k[0] == "residentAfterShrinking"][0]
resident = counters[shrink]["resident_bytes"]
holds = resident <= 64e6
ok = ok and holds
print(f"  resident after N = {shrink[1]:.0e} and then N = 10^4: {resident / 1e6:.1f} MB"
      f" (target <= 64 MB)  {'holds' if holds else 'MISSED'}")
sys.exit(0 if ok else 1)
PY
python3 - "$touchstone_out" "$(uptime)" <<'PY' || status=1
import json, sys

data = json.load(open(sys.argv[1]))
scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
median = {}  # name -> ms
size = 0
for r in data["benchmarks"]:
    if r.get("aggregate_name") != "median":
        continue
    name = r["run_name"].split("/")
    # The amplifier's figures from the file's own S (0) or from z (1).
    key = name[0] + ("FromZ" if name[0] == "amplifierFigures" and name[2] == "1" else "")
    median[key] = r["real_time"] * scale[r["time_unit"]] / 1e6
    size = max(size, r.get("text_bytes", 0))

print()
print(f"load: {sys.argv[2].strip()}")
print(f"Touchstone: a file of 400 000 frequencies, {size / 1e6:.1f} MB, ms (median of 3)")
rows = [("fromCharsFloor", "from_chars over its numbers, one thread (the floor)"),
        ("wholeRead", "file read, parsed, every frequency's z, all cores"),
        ("wholeParse", "the same from the text in memory"),
        ("readFile", "  the file read and parsed"),
        ("parseText", "  the text parsed"),
        ("analyzeText", "  every frequency's z and optimum")]
floor = median["fromCharsFloor"]
for name, text in rows:
    print(f"  {text:54s} {median[name]:7.1f}  ({median[name] / floor:4.2f} x floor)")
print("  of 10^6 frequencies, one thread:")
for name, text in (("exactOptimum", "the exact optimum"),
                   ("amplifierFigures", "mu and MAG or MSG, from the file's S"),
                   ("amplifierFiguresFromZ", "mu and MAG or MSG, from z")):
    print(f"    {text:52s} {median[name]:7.1f}")
ratio = median["wholeRead"] / floor
holds = ratio <= 0.5
print()
print("targets")
print(f"  {'whole read / one-thread from_chars floor':58s} {ratio:6.2f}  (target <= 0.5)"
      f"  {'holds' if holds else 'MISSED'}")
sys.exit(0 if holds else 1)
PY

chooser=build/bench/chooser_bench.json
./build/bench/bench/chooser_bench --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$chooser" --benchmark_out_format=json >/dev/null
python3 - "$chooser" <<'PY' || status=1
import json, sys

scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
ms = {}
for r in json.load(open(sys.argv[1]))["benchmarks"]:
    if r.get("aggregate_name") == "median":
        ms[int(r["run_name"].split("/")[1])] = r["real_time"] * scale[r["time_unit"]]
print()
print("the chooser built, shown and painted once, ms")
for n in sorted(ms):
    print(f"  {n:>8d} frequencies  {ms[n]:8.1f}")
shown = ms[1000000]
holds = shown <= 500.0
print(f"  {'chooser of 10^6 frequencies, ms':58s} {shown:6.1f}  (target <= 500)"
      f"  {'holds' if holds else 'MISSED'}")
sys.exit(0 if holds else 1)
PY

matching=build/bench/matching_bench.json
./build/bench/bench/matching_bench --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$matching" --benchmark_out_format=json >/dev/null
python3 - "$matching" <<'PY' || status=1
import json, sys

scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
ms = {}
per = {}
for r in json.load(open(sys.argv[1]))["benchmarks"]:
    if r.get("aggregate_name") == "median":
        ms[r["run_name"].split("/iterations")[0]] = r["real_time"] * scale[r["time_unit"]]
        if "ns_per_frequency" in r:
            per[r["run_name"]] = r["ns_per_frequency"] * 1e9
print()
print("the parts dialog")
parts = per["powerWithParts/1000000"]
alone = per["analysisAlone/1000000"]
print(f"  power with parts, 10^6 frequencies, one thread: {parts:.1f} ns a frequency,"
      f" the analysis alone {alone:.1f} ns ({parts / alone:.2f} times)")
print(f"  the curve over 10^6 frequencies, all cores: {ms['curveOverFrequency/1000000']:.1f} ms")
ok = True
for key, text in (("dialogOpens/10000", "dialog opened on 10^4 frequencies, ms"),
                  ("dialogWithLossyPartsOpens/10000",
                   "the same, QL 40, QC 200, Pi and T of Q 10, E24, ms")):
    opened = ms[key]
    holds = opened <= 100.0
    ok = ok and holds
    print(f"  {text:58s} {opened:6.1f}  (target <= 100)  {'holds' if holds else 'MISSED'}")
sys.exit(0 if ok else 1)
PY

parts=build/bench/parts_bench.json
./build/bench/bench/parts_bench --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$parts" --benchmark_out_format=json >/dev/null
python3 - "$parts" <<'PY' || status=1
import json, sys

scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
us = {}
for r in json.load(open(sys.argv[1]))["benchmarks"]:
    if r.get("aggregate_name") == "median":
        us[r["run_name"]] = r["real_time"] * scale[r["time_unit"]]
print()
print("parts as bought (E24, QL = 40, QC = 200), us")
print(f"  best preferred values of a Pi network (32 sets): {us['bestValuesOfAPiNetwork']:.1f}")
ok = True
for name, text in (("bandOfFourLNetworks", "-1 dB band of four L networks, ms"),
                   ("bandOfFourPiNetworks", "-1 dB band of four Pi networks, ms")):
    ms = us[name] / 1e3
    holds = ms <= 1.0
    ok = ok and holds
    print(f"  {text:58s} {ms:6.3f}  (target <= 1)  {'holds' if holds else 'MISSED'}")
sys.exit(0 if ok else 1)
PY

window=build/bench/window_search_bench.json
./build/bench/bench/window_search_bench --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$window" --benchmark_out_format=json >/dev/null
python3 - "$window" "$(uptime)" <<'PY' || status=1
import json, sys

scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
click = {}
runs = {}
for r in json.load(open(sys.argv[1]))["benchmarks"]:
    if r.get("aggregate_name") == "median":
        n = int(r["run_name"].split("/")[1])
        click[n] = r["real_time"] * scale[r["time_unit"]]
        runs[n] = r
print()
print(f"load: {sys.argv[2].strip()}")
print("the search clicked in the window, warm, ms (medians of 5 repetitions)")
big = max(click)
if big < 100000000:
    print(f"  N = 10^8 was skipped: not enough memory available; N = {big:.0e} instead")
r = runs[big]
plain, streaming = r["plain_stores_ms"], r["streaming_stores_ms"]
floor = plain
print(f"  N = 1: click {click[1]:6.2f}, then the paint {runs[1]['after_ms']:5.2f}")
print(f"  N = {big:.0e}: click {click[big]:6.2f}, then the paint {r['after_ms']:5.2f};"
      f" its work without the window {r['search_alone_ms']:6.2f}")
print(f"  the stores alone, beside each click: plain {plain:6.2f}, streaming {streaming:6.2f};"
      f" click / plain stores {click[big] / plain:4.2f}")
print(f"  {'(click less the click at N = 1) / streaming stores':58s}"
      f" {(click[big] - click[1]) / streaming:6.2f}")
ratio = (click[big] - click[1]) / floor
holds = ratio <= 1.2
print(f"  {'(click at N = ' + f'{big:.0e}' + ' less the click at N = 1) / plain stores':58s}"
      f" {ratio:6.2f}"
      f"  (target <= 1.2)  {'holds' if holds else 'MISSED'}")
sys.exit(0 if holds else 1)
PY
exit $status
