#pragma once

#include <cstdint>
#include <span>
#include <vector>

// One pixel column of a plotted sweep: the samples with the smallest and the
// largest power among those that fall under it, so that no peak is lost.
struct SweepColumn
{
    std::int64_t first = 0; // the column's sample range, first .. last
    std::int64_t last = 0;
    std::int64_t minIndex = 0;
    std::int64_t maxIndex = 0;
};

// Splits samples 0 .. power.size() - 1 into at most `columns` contiguous,
// nearly equal ranges (the grid is even in X, so ranges of indices are
// ranges of X) and finds the extremes of each. Reads only the powers.
std::vector<SweepColumn> DecimateSweep(std::span<const double> power, int columns, int threads);
