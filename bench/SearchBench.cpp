#include "CircuitState.h"
#include "Search.h"
#include "StartUpTwoPort.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <vector>

namespace {

// The start-up inputs of the window, N samples.
void setDefaults(CircuitState& s, std::int32_t n)
{
    SetStartUpTwoPort(s);
    s.K = 10;
    s.SampleCount = n;
}

std::int32_t sampleCount(const benchmark::State& state)
{
    return static_cast<std::int32_t>(state.range(0));
}

void countSamples(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
}

// Peak resident memory of the whole process so far, in bytes.
double maxResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

void sweepAndScan(benchmark::State& state)
{
    CircuitState s;
    setDefaults(s, sampleCount(state));
    ResetSampleArrays(s);
    for (auto _ : state) {
        SweepGeneratorReactance(s);
        FindMaximumPower(s);
        benchmark::DoNotOptimize(s.MaxIndex);
    }
    countSamples(state);
}

void referenceSweepAndScan(benchmark::State& state)
{
    CircuitState s;
    setDefaults(s, sampleCount(state));
    ResetSampleArrays(s);
    for (auto _ : state) {
        SweepGeneratorReactanceReference(s);
        FindMaximumPower(s);
        benchmark::DoNotOptimize(s.MaxIndex);
    }
    countSamples(state);
}

// What no sweep of this arithmetic can beat: nine independent double
// divisions per sample (one for X, two for each of the four quotients),
// two lanes at a time, one result stored per sample.
using V2 = double __attribute__((vector_size(16)));

void divisionFloor(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    std::vector<double> out(static_cast<std::size_t>(n + 2));
    const V2 d[9] = {{1.1, 1.1}, {1.3, 1.3}, {1.7, 1.7}, {1.9, 1.9}, {2.3, 2.3},
                     {2.9, 2.9}, {3.1, 3.1}, {3.7, 3.7}, {4.1, 4.1}};
    for (auto _ : state) {
        V2 index = {0.0, 1.0};
        for (std::int64_t i = 0; i <= n; i += 2) {
            const V2 x = index - V2{5000.5, 5000.5};
            const V2 sum = x / d[0] + x / d[1] + x / d[2] + x / d[3] + x / d[4] + x / d[5] +
                           x / d[6] + x / d[7] + x / d[8];
            __builtin_memcpy(out.data() + i, &sum, sizeof sum);
            index += V2{2.0, 2.0};
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    countSamples(state);
}

// One click of the search command after the first: the four arrays made
// anew (reusing what the last click left), the sweep and the scan.
void wholeClick(benchmark::State& state)
{
    CircuitState s;
    setDefaults(s, sampleCount(state));
    ResetSampleArrays(s);
    for (auto _ : state) {
        ResetSampleArrays(s);
        SweepGeneratorReactance(s);
        FindMaximumPower(s);
        benchmark::DoNotOptimize(s.MaxIndex);
    }
    countSamples(state);
    state.counters["held_bytes_per_element"] =
        static_cast<double>(HeldSampleArrayBytes(s)) / static_cast<double>(state.range(0) + 2);
    state.counters["max_rss_bytes"] = maxResidentBytes();
}

// The first click: fresh arrays from the system, with their page faults.
void firstClick(benchmark::State& state)
{
    for (auto _ : state) {
        CircuitState s;
        setDefaults(s, sampleCount(state));
        ResetSampleArrays(s);
        SweepGeneratorReactance(s);
        FindMaximumPower(s);
        benchmark::DoNotOptimize(s.MaxIndex);
    }
    countSamples(state);
}

} // namespace

BENCHMARK(sweepAndScan)->Arg(10000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(referenceSweepAndScan)
    ->Arg(10000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(divisionFloor)->Arg(10000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(wholeClick)->Arg(10000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(firstClick)->Arg(10000000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
