// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sweep and the scan split among threads: the samples in static
// chunks, one a thread, each chunk through the vector kernel
// (SweepKernel.h) block by block, its stores streamed past the caches when
// the arrays are large. Internal to circuit/; Search.cpp holds the public
// calls that run it.

#include <vector>

struct CircuitState;
struct SearchProgress;
struct SweepColumn;

namespace parallel {

// What the sweep is asked to scan as it goes: the maximum and, with `out`,
// that many columns.
struct ScanRequest
{
    int columns = 0;
    std::vector<SweepColumn>* out = nullptr;
};

// The sweep on that many threads and on vectors of that many lanes (four
// only where the CPU has them), and with a request the scan of its powers
// in the same pass.
void sweep(CircuitState& s, SearchProgress* progress, int threads, int lanes,
           const ScanRequest* request);

// The scan of the powers already in the array, on that many threads: the
// maximum into the fields and, with `out`, that many columns.
void scanPowers(CircuitState& s, int columns, std::vector<SweepColumn>* out, int threads);

} // namespace parallel
