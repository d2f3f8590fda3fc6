// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyAnalysis.h"
#include "TouchstoneFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// A version 1 S file in MA with n frequencies, six significant digits and
// tabs, as an analyser writes one: about 80 bytes a row.
std::string analyserFile(std::int64_t n)
{
    std::string text = "! generated\n# GHz S MA R 50\n";
    char row[256];
    for (std::int64_t i = 0; i < n; ++i) {
        const double f = 0.01 + 18.0 * static_cast<double>(i) / static_cast<double>(n);
        std::snprintf(row, sizeof row, "%.9g\t%.6g\t%.6g\t%.6g\t%.6g\t%.6g\t%.6g\t%.6g\t%.6g\n", f,
                      0.9 - 0.3 * f / 18.0, -10.0 * f, 3.2 - f / 10.0, 175.0 - 8.0 * f,
                      0.006 + f / 1000.0, 86.0 - 3.0 * f, 0.33, -4.4 * f);
        text += row;
    }
    return text;
}

// The reader alone: bytes a second over the whole text.
void parseFile(benchmark::State& state)
{
    const std::string text = analyserFile(state.range(0));
    for (auto _ : state) {
        TouchstoneTwoPort file = ParseTouchstone(text, "bench.s2p");
        benchmark::DoNotOptimize(file.points.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// What the chooser needs of every frequency: z and the exact optimum.
void analyzeFrequencies(benchmark::State& state)
{
    const TouchstoneTwoPort file = ParseTouchstone(analyserFile(state.range(0)), "bench.s2p");
    for (auto _ : state) {
        std::vector<FrequencyAnalysis> rows = AnalyzeFrequencies(file, 1.0);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// 10^4 frequencies is a large analyser export (0.8 MB); 10^6 (80 MB) is
// beyond any real one. Both must stay well under the 0.4 s after which a
// read shows its progress dialog.
BENCHMARK(parseFile)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(analyzeFrequencies)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
