// SPDX-License-Identifier: GPL-3.0-or-later
#include "SweepDecimation.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <system_error>
#include <thread>

namespace {

// Blocks small enough to stay in L1 while their extremes are located.
constexpr std::int64_t kBlock = 2048;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Two lanes of SSE2; four pairs of accumulators keep eight compares in flight.
using Lanes = double __attribute__((vector_size(16)));
constexpr std::size_t kPerLanes = 2;
constexpr std::size_t kAccumulators = 4;
constexpr std::size_t kStride = kPerLanes * kAccumulators;

struct Extremes
{
    double low = kInf;
    double high = -kInf;
};

// `v < lo ? v : lo` is exactly minpd/minsd, and a NaN never enters.
inline Lanes lesser(Lanes v, Lanes lo)
{
    return v < lo ? v : lo;
}

inline Lanes greater(Lanes v, Lanes hi)
{
    return v > hi ? v : hi;
}

inline double lesser(double v, double lo)
{
    return v < lo ? v : lo;
}

inline double greater(double v, double hi)
{
    return v > hi ? v : hi;
}

Extremes blockExtremes(const double* p, std::size_t n)
{
    Lanes lo[kAccumulators];
    Lanes hi[kAccumulators];
    for (std::size_t k = 0; k < kAccumulators; ++k) {
        lo[k] = Lanes{kInf, kInf};
        hi[k] = Lanes{-kInf, -kInf};
    }
    std::size_t i = 0;
    for (; i + kStride <= n; i += kStride)
        for (std::size_t k = 0; k < kAccumulators; ++k) {
            Lanes v;
            std::memcpy(&v, p + i + kPerLanes * k, sizeof v);
            lo[k] = lesser(v, lo[k]);
            hi[k] = greater(v, hi[k]);
        }
    Extremes e;
    for (std::size_t k = 0; k < kAccumulators; ++k)
        for (std::size_t j = 0; j < kPerLanes; ++j) {
            e.low = lesser(lo[k][j], e.low);
            e.high = greater(hi[k][j], e.high);
        }
    for (; i < n; ++i) {
        e.low = lesser(p[i], e.low);
        e.high = greater(p[i], e.high);
    }
    return e;
}

// The last index of p[first .. first + n) holding v, or `otherwise`.
std::int64_t lastEqual(const double* p, std::int64_t first, std::int64_t n, double v,
                       std::int64_t otherwise)
{
    for (std::int64_t i = first + n - 1; i >= first; --i)
        if (p[i] == v)
            return i;
    return otherwise;
}

// Column c of `count` over n samples: the first n % count columns have one
// sample more. No product of indices, so no overflow.
std::int64_t columnStart(std::int64_t c, std::int64_t n, std::int64_t count)
{
    return c * (n / count) + std::min(c, n % count);
}

SweepColumn scanColumn(const double* p, std::int64_t first, std::int64_t last)
{
    const SampleExtremes e = FindSampleExtremes(p, first, last);
    return {first, last, e.lowIndex < 0 ? first : e.lowIndex,
            e.highIndex < 0 ? first : e.highIndex};
}

} // namespace

SampleExtremes FindSampleExtremes(const double* p, std::int64_t first, std::int64_t last)
{
    SampleExtremes x;
    if (last >= first)
        AccumulateSampleExtremes(x, p + first, first, last - first + 1);
    return x;
}

// By blocks: a block's extremes first, vectorised, then, only when one
// reaches the running extreme, where it lies, from the block's end so that
// the later of equal samples wins. What x holds is the largest value and the
// last sample equal to it (the same for the smallest), so how the samples
// are cut into calls and blocks does not change it.
void AccumulateSampleExtremes(SampleExtremes& x, const double* values, std::int64_t first,
                              std::int64_t count)
{
    for (std::int64_t b = 0; b < count; b += kBlock) {
        const std::int64_t n = std::min(kBlock, count - b);
        const Extremes e = blockExtremes(values + b, static_cast<std::size_t>(n));
        AccumulateBlockExtremes(x, values + b, first + b, n, e.low, e.high);
    }
}

void AccumulateBlockExtremes(SampleExtremes& x, const double* values, std::int64_t first,
                             std::int64_t count, double low, double high)
{
    if (high >= x.high) {
        x.high = high;
        x.highIndex = lastEqual(values, 0, count, x.high, x.highIndex - first) + first;
    }
    if (low <= x.low) {
        x.low = low;
        x.lowIndex = lastEqual(values, 0, count, x.low, x.lowIndex - first) + first;
    }
}

void AppendSampleExtremes(SampleExtremes& earlier, const SampleExtremes& later)
{
    if (later.highIndex >= 0 && (earlier.highIndex < 0 || later.high >= earlier.high)) {
        earlier.high = later.high;
        earlier.highIndex = later.highIndex;
    }
    if (later.lowIndex >= 0 && (earlier.lowIndex < 0 || later.low <= earlier.low)) {
        earlier.low = later.low;
        earlier.lowIndex = later.lowIndex;
    }
}

std::int64_t SweepColumnStart(std::int64_t c, std::int64_t n, std::int64_t count)
{
    return columnStart(c, n, count);
}

std::int64_t SweepColumnOf(std::int64_t i, std::int64_t n, std::int64_t count)
{
    const std::int64_t q = n / count;
    const std::int64_t r = n % count;
    const std::int64_t longer = r * (q + 1); // samples in the longer columns
    return i < longer ? i / (q + 1) : r + (i - longer) / q;
}

std::vector<SweepColumn> DecimateSweep(std::span<const double> power, int columns, int threads)
{
    const auto n = static_cast<std::int64_t>(power.size());
    if (n == 0 || columns < 1)
        return {};
    const std::int64_t count = std::min<std::int64_t>(columns, n);
    std::vector<SweepColumn> out(static_cast<std::size_t>(count));
    const double* p = power.data();

    auto work = [&out, p, n, count](std::int64_t c0, std::int64_t c1) {
        for (std::int64_t c = c0; c < c1; ++c)
            out[static_cast<std::size_t>(c)] =
                scanColumn(p, columnStart(c, n, count), columnStart(c + 1, n, count) - 1);
    };

    const std::int64_t byWork = (n + kDecimationSamplesPerThread - 1) / kDecimationSamplesPerThread;
    const std::int64_t chunks =
        std::max<std::int64_t>(1, std::min({std::int64_t{threads}, count, byWork}));
    auto chunkStart = [count, chunks](std::int64_t t) { return columnStart(t, count, chunks); };

    // The caller takes chunk 0; a thread that cannot be started leaves its
    // chunk to the caller as well. The helpers join at the end of the block,
    // before `out` is handed back.
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(static_cast<std::size_t>(chunks - 1));
        std::vector<std::int64_t> leftOver;
        leftOver.reserve(static_cast<std::size_t>(chunks - 1));
        for (std::int64_t t = 1; t < chunks; ++t) {
            try {
                helpers.emplace_back(work, chunkStart(t), chunkStart(t + 1));
            } catch (const std::system_error&) {
                leftOver.push_back(t);
            }
        }
        work(chunkStart(0), chunkStart(1));
        for (const std::int64_t t : leftOver)
            work(chunkStart(t), chunkStart(t + 1));
    }
    return out;
}
