// SPDX-License-Identifier: GPL-3.0-or-later
// The public calls of the search. The steps it is defined by are in
// SweepReference.cpp, the vector kernel in SweepKernel.h, and the split of
// the sweep and the scan among threads, with the threads and lanes they
// choose, in ParallelSweep.cpp.
#include "Search.h"

#include "CircuitState.h"
#include "ParallelSweep.h"
#include "SweepDecimation.h"

#include <cstddef>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

void SweepGeneratorReactance(CircuitState& s, SearchProgress* progress)
{
    SweepGeneratorReactance(s, progress, SweepThreadCount(s.SampleCount));
}

void SweepGeneratorReactance(CircuitState& s, SearchProgress* progress, int threads)
{
    parallel::sweep(s, progress, threads, SweepVectorLanes(), nullptr);
}

void SweepGeneratorReactance(CircuitState& s, SearchProgress* progress, int threads, int lanes)
{
    parallel::sweep(s, progress, threads, lanes, nullptr);
}

void SweepAndFindMaximumPower(CircuitState& s, SearchProgress* progress)
{
    SweepAndFindMaximumPower(s, progress, SweepThreadCount(s.SampleCount));
}

void SweepAndFindMaximumPower(CircuitState& s, SearchProgress* progress, int threads)
{
    const parallel::ScanRequest request;
    parallel::sweep(s, progress, threads, SweepVectorLanes(), &request);
}

void SweepAndFindMaximumPowerAndColumns(CircuitState& s, SearchProgress* progress, int columns,
                                        std::vector<SweepColumn>& out)
{
    SweepAndFindMaximumPowerAndColumns(s, progress, columns, out, SweepThreadCount(s.SampleCount));
}

void SweepAndFindMaximumPowerAndColumns(CircuitState& s, SearchProgress* progress, int columns,
                                        std::vector<SweepColumn>& out, int threads)
{
    // The columns come out only with the fields: a faulted or cancelled
    // run leaves `out` as it was, as the two calls it stands for do.
    std::vector<SweepColumn> found;
    const parallel::ScanRequest request{columns, &found};
    parallel::sweep(s, progress, threads, SweepVectorLanes(), &request);
    out = std::move(found);
}

void FindMaximumPower(CircuitState& s)
{
    FindMaximumPower(s, ScanThreadCount(s.SampleCount));
}

void FindMaximumPower(CircuitState& s, int threads)
{
    parallel::scanPowers(s, 0, nullptr, threads);
}

void FindMaximumPowerAndColumns(CircuitState& s, int columns, std::vector<SweepColumn>& out)
{
    FindMaximumPowerAndColumns(s, columns, out, ScanThreadCount(s.SampleCount));
}

void FindMaximumPowerAndColumns(CircuitState& s, int columns, std::vector<SweepColumn>& out,
                                int threads)
{
    parallel::scanPowers(s, columns, &out, threads);
}

std::uint64_t SampleArrayBytes(std::int32_t n)
{
    if (n < -2)
        return 0;
    return 4 *
           SampleArray::storageBytes(static_cast<std::uint64_t>(static_cast<std::int64_t>(n) + 2));
}

std::uint64_t HeldSampleArrayBytes(const CircuitState& s)
{
    return std::uint64_t{s.ImZeSamples.heldBytes()} + s.ReZLSamples.heldBytes() +
           s.ImZLSamples.heldBytes() + s.PowerSamples.heldBytes();
}

void ResetSampleArrays(CircuitState& s)
{
    if (s.SampleCount < -1 || s.SampleCount > 2147483646)
        throw std::length_error("SampleCount outside -1 .. 2147483646");
    const std::size_t count =
        static_cast<std::size_t>(static_cast<std::int64_t>(s.SampleCount) + 2);
    SampleArray* arrays[] = {&s.ImZeSamples, &s.ReZLSamples, &s.ImZLSamples, &s.PowerSamples};

    // Storage that cannot be reused goes back first, so the old and the new
    // arrays are never held together. No element is written here: the
    // threads of the sweep touch each page first.
    for (SampleArray* array : arrays) {
        if (!array->reusableFor(count, kSampleArraySlack))
            array->release();
    }
    try {
        for (SampleArray* array : arrays)
            array->resize(count, kSampleArraySlack);
    } catch (const std::bad_alloc&) {
        for (SampleArray* array : arrays)
            array->release();
        throw;
    }
}
