// SPDX-License-Identifier: GPL-3.0-or-later
#include "CircuitState.h"
#include "CpuCount.h"
#include "SampleStorage.h"
#include "Search.h"
#include "StartUpTwoPort.h"
#include "StoreFloor.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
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

int threadCount(const benchmark::State& state)
{
    return static_cast<int>(state.range(1));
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

// Resident memory now, in bytes.
double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// The sweep and the scan on one thread, on mapped arrays.
void sweepAndScan(benchmark::State& state)
{
    CircuitState s;
    setDefaults(s, sampleCount(state));
    ResetSampleArrays(s);
    for (auto _ : state) {
        SweepAndFindMaximumPower(s, nullptr, 1);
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
        FindMaximumPower(s, 1);
        benchmark::DoNotOptimize(s.MaxIndex);
    }
    countSamples(state);
}

// What no sweep of this arithmetic can beat: nine independent double
// divisions per sample (one for X, two for each of the four quotients), on
// vectors as wide as the sweep's (SweepVectorLanes), results stored into
// the given arrays. Past the last full vector, two lanes at a time; an odd
// count writes one element past `end`.
using V2 = double __attribute__((vector_size(16)));
#if defined(__x86_64__) && defined(__GNUC__)
using V4 = double __attribute__((vector_size(32)));
#endif

template <typename V>
[[gnu::always_inline]] inline std::int64_t floorLanes(double* const* out, std::size_t arrays,
                                                      std::int64_t first, std::int64_t end)
{
    constexpr std::int64_t lanes = sizeof(V) / sizeof(double);
    constexpr double divisors[9] = {1.1, 1.3, 1.7, 1.9, 2.3, 2.9, 3.1, 3.7, 4.1};
    V d[9]{};
    V index{};
    V step{};
    for (std::int64_t l = 0; l < lanes; ++l) {
        for (std::size_t k = 0; k < 9; ++k)
            d[k][l] = divisors[k];
        index[l] = static_cast<double>(first + l);
        step[l] = static_cast<double>(lanes);
    }
    std::int64_t i = first;
    for (; i + lanes <= end || (lanes == 2 && i < end); i += lanes) {
        const V x = index - 5000.5;
        const V sum = x / d[0] + x / d[1] + x / d[2] + x / d[3] + x / d[4] + x / d[5] + x / d[6] +
                      x / d[7] + x / d[8];
        for (std::size_t a = 0; a < arrays; ++a)
            __builtin_memcpy(out[a] + i, &sum, sizeof sum);
        index += step;
    }
    return i;
}

void floorKernelNarrow(double* const* out, std::size_t arrays, std::int64_t first, std::int64_t end)
{
    floorLanes<V2>(out, arrays, first, end);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx"))) void floorKernelWide(double* const* out, std::size_t arrays,
                                                    std::int64_t first, std::int64_t end)
{
    floorLanes<V2>(out, arrays, floorLanes<V4>(out, arrays, first, end), end);
}
#endif

void floorKernel(double* const* out, std::size_t arrays, std::int64_t first, std::int64_t end)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (SweepVectorLanes() == 4) {
        floorKernelWide(out, arrays, first, end);
        return;
    }
#endif
    floorKernelNarrow(out, arrays, first, end);
}

// One thread, one array, mapped: the arithmetic alone.
void runDivisionFloor(benchmark::State& state,
                      void (*kernel)(double* const*, std::size_t, std::int64_t, std::int64_t))
{
    const std::int64_t n = state.range(0);
    std::vector<double> out(static_cast<std::size_t>(n + 2));
    double* const arrays[] = {out.data()};
    for (auto _ : state) {
        kernel(arrays, 1, 0, n + 1);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    countSamples(state);
}

void divisionFloor(benchmark::State& state)
{
    runDivisionFloor(state, floorKernel);
}

// The same on two lanes, the widest every x86-64 has: the floor the
// one-thread target was set against, before the sweep took four lanes.
void divisionFloorTwoLanes(benchmark::State& state)
{
    runDivisionFloor(state, floorKernelNarrow);
}

// The floor kernel on that many threads over static chunks, storing into
// four fresh 2 MiB-aligned huge-page arrays: what the memory and the
// dividers set for a first click.
void parallelFloor(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    const int threads = threadCount(state);
    for (auto _ : state) {
        SampleArray arrays[4];
        for (SampleArray& array : arrays)
            array.resize(static_cast<std::size_t>(n + 2), 0);
        double* const out[] = {arrays[0].data(), arrays[1].data(), arrays[2].data(),
                               arrays[3].data()};
        {
            std::vector<std::jthread> workers;
            for (int t = 0; t < threads; ++t) {
                // Chunk starts even, so the lanes stay on pairs.
                const std::int64_t first = (n + 1) * t / threads / 2 * 2;
                const std::int64_t end =
                    t + 1 == threads ? n + 1 : (n + 1) * (t + 1) / threads / 2 * 2;
                workers.emplace_back([&out, first, end] { floorKernel(out, 4, first, end); });
            }
        }
        benchmark::DoNotOptimize(out[0]);
        benchmark::ClobberMemory();
    }
    countSamples(state);
}

// The stores alone (StoreFloor.h). Warm: the arrays kept and rewritten, as
// a later click finds them; fresh: new arrays, with the first click's page
// faults.
void storeFloor(benchmark::State& state, bool streaming)
{
    const std::int64_t n = state.range(0);
    const int threads = threadCount(state);
    const bool fresh = state.range(2) != 0;
    SampleArray kept[4];
    if (!fresh) {
        for (SampleArray& array : kept)
            array.resize(static_cast<std::size_t>(n + 2), 0);
        StoreFloorArrays(kept, n, threads, false);
    }
    for (auto _ : state) {
        if (fresh) {
            SampleArray arrays[4];
            for (SampleArray& array : arrays)
                array.resize(static_cast<std::size_t>(n + 2), 0);
            StoreFloorArrays(arrays, n, threads, streaming);
            benchmark::DoNotOptimize(arrays[0].data());
        } else {
            StoreFloorArrays(kept, n, threads, streaming);
            benchmark::DoNotOptimize(kept[0].data());
        }
        benchmark::ClobberMemory();
    }
    countSamples(state);
}

void plainStoreFloor(benchmark::State& state)
{
    storeFloor(state, false);
}

void streamingStoreFloor(benchmark::State& state)
{
    storeFloor(state, true);
}

// A click as the program makes it after the first: the arrays reused, the
// sweep with its scan on that many threads (0: as the program chooses).
void warmClick(benchmark::State& state)
{
    const int threads = threadCount(state);
    CircuitState s;
    setDefaults(s, sampleCount(state));
    ResetSampleArrays(s);
    SweepGeneratorReactance(s);
    for (auto _ : state) {
        ResetSampleArrays(s);
        if (threads == 0)
            SweepAndFindMaximumPower(s);
        else
            SweepAndFindMaximumPower(s, nullptr, threads);
        benchmark::DoNotOptimize(s.MaxIndex);
    }
    countSamples(state);
    state.counters["held_bytes"] = static_cast<double>(HeldSampleArrayBytes(s));
    state.counters["max_rss_bytes"] = maxResidentBytes();
}

// A warm click as the two passes make it, the sweep and then the scan
// reading the powers back: what the scan in the sweep's own pass saves.
void warmClickTwoPasses(benchmark::State& state)
{
    CircuitState s;
    setDefaults(s, sampleCount(state));
    ResetSampleArrays(s);
    SweepGeneratorReactance(s);
    for (auto _ : state) {
        ResetSampleArrays(s);
        SweepGeneratorReactance(s);
        FindMaximumPower(s);
        benchmark::DoNotOptimize(s.MaxIndex);
    }
    countSamples(state);
}

// The first click: fresh arrays from the system, with their page faults.
void firstClick(benchmark::State& state)
{
    const int threads = threadCount(state);
    for (auto _ : state) {
        CircuitState s;
        setDefaults(s, sampleCount(state));
        ResetSampleArrays(s);
        if (threads == 0)
            SweepAndFindMaximumPower(s);
        else
            SweepAndFindMaximumPower(s, nullptr, threads);
        benchmark::DoNotOptimize(s.MaxIndex);
    }
    countSamples(state);
}

// A warm click as the program made it on one thread with zero-filled
// arrays: the yardstick for small N.
void zeroFilledClick(benchmark::State& state)
{
    CircuitState s;
    setDefaults(s, sampleCount(state));
    ResetSampleArrays(s);
    for (auto _ : state) {
        ResetSampleArrays(s);
        for (SampleArray* array : {&s.ImZeSamples, &s.ReZLSamples, &s.ImZLSamples, &s.PowerSamples})
            std::memset(array->data(), 0, array->size() * sizeof(double));
        SweepGeneratorReactance(s, nullptr, 1);
        FindMaximumPower(s, 1);
        benchmark::DoNotOptimize(s.MaxIndex);
    }
    countSamples(state);
}

// A large search and then a small one: what stays resident afterwards.
void residentAfterShrinking(benchmark::State& state)
{
    double resident = 0;
    for (auto _ : state) {
        CircuitState s;
        setDefaults(s, sampleCount(state));
        ResetSampleArrays(s);
        SweepGeneratorReactance(s);
        FindMaximumPower(s);
        s.SampleCount = 10000;
        ResetSampleArrays(s);
        SweepGeneratorReactance(s);
        FindMaximumPower(s);
        resident = residentBytes();
        benchmark::DoNotOptimize(s.MaxIndex);
    }
    state.counters["resident_bytes"] = resident;
}

} // namespace

int main(int argc, char** argv)
{
    const int all = UsableCpuCount();
    std::vector<std::int64_t> threads = {1, 2, 4, 8};
    threads.erase(
        std::remove_if(threads.begin(), threads.end(), [all](std::int64_t t) { return t >= all; }),
        threads.end());
    threads.push_back(all);

    for (const std::int64_t n : {10000, 1000000, 10000000}) {
        benchmark::RegisterBenchmark("sweepAndScan", sweepAndScan)
            ->Arg(n)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("referenceSweepAndScan", referenceSweepAndScan)
            ->Arg(n)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("divisionFloor", divisionFloor)
            ->Arg(n)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("divisionFloorTwoLanes", divisionFloorTwoLanes)
            ->Arg(n)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("zeroFilledClick", zeroFilledClick)
        ->Arg(10000)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("warmClick", warmClick)
        ->Args({10000, 0})
        ->Unit(benchmark::kMicrosecond);

    // Where threads start to pay: warm clicks on as many threads as the
    // program chooses (0), on one, a few and all.
    for (std::int64_t n = 4096; n <= 1048576; n *= 2) {
        for (const std::int64_t t : {std::int64_t{0}, std::int64_t{1}, std::int64_t{2},
                                     std::int64_t{4}, std::int64_t{all}})
            benchmark::RegisterBenchmark("threshold", warmClick)
                ->Args({n, t})
                ->Unit(benchmark::kMicrosecond);
    }

    // 4 arrays of N + 2 doubles, twice over while the floor's arrays and a
    // click's are both mapped at the end of a repetition.
    std::vector<std::int64_t> sizes = {10000000};
    const std::uint64_t needed = 2 * SampleArrayBytes(100000000) + (std::uint64_t{1} << 30);
    if (AvailableBytes() >= needed)
        sizes.push_back(100000000);
    else
        std::fprintf(stderr, "N = 10^8 skipped: %llu MB available, %llu MB needed\n",
                     static_cast<unsigned long long>(AvailableBytes() >> 20),
                     static_cast<unsigned long long>(needed >> 20));
    for (const std::int64_t n : sizes) {
        for (const std::int64_t t : threads) {
            for (auto* benchmark : {benchmark::RegisterBenchmark("parallelFloor", parallelFloor),
                                    benchmark::RegisterBenchmark("firstClick", firstClick),
                                    benchmark::RegisterBenchmark("warmClick", warmClick)}) {
                benchmark->Args({n, t})->Unit(benchmark::kMillisecond);
                if (n >= 100000000)
                    benchmark->Iterations(t < 4 ? 1 : 3);
            }
            if (t == all) {
                auto* benchmark =
                    benchmark::RegisterBenchmark("warmClickTwoPasses", warmClickTwoPasses);
                benchmark->Args({n, t})->Unit(benchmark::kMillisecond);
                if (n >= 100000000)
                    benchmark->Iterations(3);
            }
            // The stores alone, warm (0) and fresh (1).
            for (const std::int64_t fresh : {0, 1}) {
                for (auto* benchmark :
                     {benchmark::RegisterBenchmark("plainStoreFloor", plainStoreFloor),
                      benchmark::RegisterBenchmark("streamingStoreFloor", streamingStoreFloor)}) {
                    benchmark->Args({n, t, fresh})->Unit(benchmark::kMillisecond);
                    if (n >= 100000000)
                        benchmark->Iterations(t < 4 ? 1 : 3);
                }
            }
        }
    }
    benchmark::RegisterBenchmark("residentAfterShrinking", residentAfterShrinking)
        ->Arg(sizes.back())
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
