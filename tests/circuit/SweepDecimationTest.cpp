// SPDX-License-Identifier: GPL-3.0-or-later
#include "SweepDecimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

// Read by GoogleTest through argument-dependent lookup, so beside SweepColumn.
static void PrintTo(const SweepColumn& c, std::ostream* os)
{
    *os << "{" << c.first << ".." << c.last << " min " << c.minIndex << " max " << c.maxIndex
        << "}";
}

namespace {

// The plain scan, as FindMaximumPower does it, over the ranges the decimation
// reports; the ranges themselves are checked on their own.
std::vector<SweepColumn> naive(const std::vector<double>& p, const std::vector<SweepColumn>& ranges)
{
    std::vector<SweepColumn> out;
    for (const SweepColumn& r : ranges) {
        SweepColumn c{r.first, r.last, r.first, r.first};
        for (std::int64_t i = r.first; i <= r.last; ++i) {
            if (p[static_cast<std::size_t>(i)] >= p[static_cast<std::size_t>(c.maxIndex)])
                c.maxIndex = i;
            if (p[static_cast<std::size_t>(i)] <= p[static_cast<std::size_t>(c.minIndex)])
                c.minIndex = i;
        }
        out.push_back(c);
    }
    return out;
}

// Contiguous from 0 to the end, one per column up to the number of samples,
// sizes non-increasing and differing by at most 1.
void expectEvenRanges(const std::vector<SweepColumn>& got, std::int64_t samples, int columns)
{
    ASSERT_EQ(static_cast<std::int64_t>(got.size()), std::min<std::int64_t>(columns, samples));
    const auto size = [](const SweepColumn& c) { return c.last - c.first + 1; };
    std::int64_t next = 0;
    for (std::size_t k = 0; k < got.size(); ++k) {
        ASSERT_EQ(got[k].first, next);
        ASSERT_LE(size(got.front()) - size(got[k]), 1);
        if (k > 0) {
            ASSERT_LE(size(got[k]), size(got[k - 1]));
        }
        next = got[k].last + 1;
    }
    EXPECT_EQ(next, samples);
}

const int kThreadCounts[] = {1, 2, 7};

struct SmallCase
{
    const char* name;
    std::vector<double> power;
    int columns;
    std::vector<SweepColumn> expected;
};

class DecimateSmall : public testing::TestWithParam<std::tuple<SmallCase, int>>
{
};

TEST_P(DecimateSmall, keeps_each_columns_extremes)
{
    const auto& [c, threads] = GetParam();
    EXPECT_EQ(DecimateSweep(c.power, c.columns, threads), c.expected);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const SmallCase kSmallCases[] = {
    {"one_column", {1, 3, 2}, 1, {{0, 2, 0, 1}}},
    {"one_sample", {4}, 3, {{0, 0, 0, 0}}},
    {"more_columns_than_samples", {3, 1}, 5, {{0, 0, 0, 0}, {1, 1, 1, 1}}},
    {"longer_columns_first", {5, 1, 2, 9, 0, 4, 4}, 3, {{0, 2, 1, 0}, {3, 4, 4, 3}, {5, 6, 6, 6}}},
    {"ties_keep_the_later_sample", {2, 7, 2, 7, 2}, 1, {{0, 4, 4, 3}}},
    {"all_equal", {5, 5, 5, 5}, 2, {{0, 1, 1, 1}, {2, 3, 3, 3}}},
    {"signed_zeros_are_equal", {0.0, -0.0, 0.0, -0.0}, 1, {{0, 3, 3, 3}}},
    {"negative_powers", {-3, -1, -2}, 1, {{0, 2, 0, 1}}},
    {"nans_are_passed_over", {kNaN, 1, kNaN, 2, kNaN}, 1, {{0, 4, 1, 3}}},
    {"a_column_of_nans_keeps_its_first", {kNaN, kNaN, 1}, 2, {{0, 1, 0, 0}, {2, 2, 2, 2}}},
    {"no_samples", {}, 4, {}},
    {"no_columns", {1, 2}, 0, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, DecimateSmall,
                         testing::Combine(testing::ValuesIn(kSmallCases),
                                          testing::ValuesIn(kThreadCounts)),
                         [](const testing::TestParamInfo<std::tuple<SmallCase, int>>& row) {
                             return std::string(std::get<0>(row.param).name) + "_threads_" +
                                    std::to_string(std::get<1>(row.param));
                         });

// Long enough that every thread count runs in full. Powers of few levels
// make ties everywhere; plateaus across the kernel's blocks, one of the
// largest and one of the smallest, and a single sharp peak, in columns
// that do not divide the samples evenly.
class DecimateRandom : public testing::TestWithParam<int>
{
};

TEST_P(DecimateRandom, matches_the_plain_scan)
{
    const int threads = GetParam();
    const auto n = static_cast<std::size_t>(7 * kDecimationSamplesPerThread + 12345);
    std::mt19937_64 g(8);
    std::vector<double> p(n);
    for (double& v : p)
        v = static_cast<double>(g() % 64);
    for (std::size_t i = 1000; i < n; i += 250000)
        for (std::size_t j = i; j < std::min(n, i + 5000); ++j)
            p[j] = (i / 250000) % 2 == 0 ? 100.0 : -1.0;
    p[n / 3] = 1e3;
    for (const int columns : {1, 318, 1001}) {
        SCOPED_TRACE("columns " + std::to_string(columns));
        const std::vector<SweepColumn> got = DecimateSweep(p, columns, threads);
        expectEvenRanges(got, static_cast<std::int64_t>(n), columns);
        EXPECT_EQ(got, naive(p, got));
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, DecimateRandom, testing::ValuesIn(kThreadCounts));

} // namespace
