// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

// One pixel column of a plotted sweep: the samples with the smallest and the
// largest power among those that fall under it, so that no peak is lost.
// Among equal powers the later sample is kept, as in FindMaximumPower, for
// the smallest as for the largest.
struct SweepColumn
{
    std::int64_t first = 0; // the column's sample range, first .. last
    std::int64_t last = 0;
    std::int64_t minIndex = 0;
    std::int64_t maxIndex = 0;

    friend bool operator==(const SweepColumn&, const SweepColumn&) = default;
};

// Splits samples 0 .. power.size() - 1 into at most `columns` contiguous,
// nearly equal ranges (the grid is even in X, so ranges of indices are
// ranges of X) and finds the extremes of each. Reads only the powers.
//
// Gives min(columns, power.size()) columns, none for no samples or
// columns < 1. Their ranges follow one another from sample 0, the longer
// ones first, sizes differing by at most 1. NaNs are passed over (a column
// of NaNs only keeps its first sample). The columns are shared out in
// static chunks over up to `threads` threads (the caller's among them), at
// least kDecimationSamplesPerThread samples each; threads < 1 counts as 1.
std::vector<SweepColumn> DecimateSweep(std::span<const double> power, int columns, int threads);

// The columns a scan found for a plot (FindMaximumPowerAndColumns), and how
// many it was asked for.
struct ScannedColumns
{
    int requested = 0;
    std::vector<SweepColumn> columns;
};

// The extremes of samples first .. last as a column keeps them: the later
// of equal samples, NaNs passed over; an index is -1 where every sample is
// a NaN. Vectorised by blocks, so it reads at the speed of the memory.
struct SampleExtremes
{
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    std::int64_t lowIndex = -1;
    std::int64_t highIndex = -1;
};
SampleExtremes FindSampleExtremes(const double* power, std::int64_t first, std::int64_t last);

// Folds samples first .. first + count - 1, whose powers are values[0 ..
// count - 1], into the extremes of the samples before them: samples fed in
// order, in pieces of any length, give what FindSampleExtremes gives.
void AccumulateSampleExtremes(SampleExtremes& x, const double* values, std::int64_t first,
                              std::int64_t count);

// The same for a block whose smallest and largest powers are known already
// (NaNs passed over; +inf and -inf for a block of NaNs), as a kernel that
// has just computed them in registers knows them: only where one of them
// reaches the running extreme is the block searched for its sample.
void AccumulateBlockExtremes(SampleExtremes& x, const double* values, std::int64_t first,
                             std::int64_t count, double low, double high);

// Folds the extremes of later samples into those of earlier ones: pieces of
// a column folded in sample order give what the whole column gives.
void AppendSampleExtremes(SampleExtremes& earlier, const SampleExtremes& later);

// The first sample of column c of `count` over n samples (c = count gives n).
std::int64_t SweepColumnStart(std::int64_t c, std::int64_t n, std::int64_t count);

// The column of `count` over n samples that holds sample i.
std::int64_t SweepColumnOf(std::int64_t i, std::int64_t n, std::int64_t count);

// Fewer samples per thread would cost more in starting threads than they save.
inline constexpr std::int64_t kDecimationSamplesPerThread = std::int64_t{1} << 18;
