// SPDX-License-Identifier: GPL-3.0-or-later
#include "CpuCount.h"
#include "SweepDecimation.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// About the pixel columns of the plot. The figure to hold: at N = 10^8 on
// all threads, at most a tenth of the search on all threads.
constexpr int kColumns = 318;

// A peaked sweep of n samples, made once per n and shared by the runs.
const std::vector<double>& sweep(std::int64_t n)
{
    static std::map<std::int64_t, std::vector<double>> made;
    auto& p = made[n];
    if (p.empty()) {
        p.resize(static_cast<std::size_t>(n));
        const double centre = 0.5 * static_cast<double>(n);
        const double width = 0.02 * static_cast<double>(n);
        for (std::size_t i = 0; i < p.size(); ++i) {
            const double u = (static_cast<double>(i) - centre) / width;
            p[i] = 8.0 / (1.0 + u * u);
        }
    }
    return p;
}

double availableBytes()
{
    return static_cast<double>(sysconf(_SC_AVPHYS_PAGES)) *
           static_cast<double>(sysconf(_SC_PAGESIZE));
}

void decimate(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    const int threads = static_cast<int>(state.range(1));
    // The samples, and as much again to spare for the rest of the machine.
    if (availableBytes() < 2.0 * 8.0 * static_cast<double>(n)) {
        state.SkipWithError(
            ("not enough free memory for " + std::to_string(n) + " samples").c_str());
        return;
    }
    const std::vector<double>& p = sweep(n);
    double ns = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto columns = DecimateSweep(p, kColumns, threads);
        benchmark::DoNotOptimize(columns.data());
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                  .count();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * n * static_cast<std::int64_t>(sizeof(double)));
    state.counters["ns_per_sample"] =
        benchmark::Counter(ns / static_cast<double>(n), benchmark::Counter::kAvgIterations);
}

void allSizesAndThreads(benchmark::internal::Benchmark* b)
{
    const auto all = std::int64_t{UsableCpuCount()};
    for (const std::int64_t n : {10'000'000, 100'000'000})
        for (const std::int64_t threads : {std::int64_t{1}, all})
            b->Args({n, threads});
}

} // namespace

BENCHMARK(decimate)
    ->Apply(allSizesAndThreads)
    ->ArgNames({"N", "threads"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
