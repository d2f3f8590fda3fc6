// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreferredValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// IEC 60063's E24, as printed.
const std::vector<int> kE24 = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                               33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};

// The span is copied into a vector because std::span has no operator==, and so EXPECT_EQ can
// compare the whole table and print both sides when they differ.
std::vector<int> mantissas(PreferredSeries series)
{
    const auto span = SeriesMantissas(series);
    return {span.begin(), span.end()};
}

TEST(PreferredValues, e24_is_the_printed_table_and_e12_e6_take_every_second_and_fourth)
{
    EXPECT_EQ(mantissas(PreferredSeries::E24), kE24);
    std::vector<int> e12, e6;
    // The indices count from 0, so both shorter series start at 10: E12 gets 10, 12, 15, 18 and so
    // on, E6 gets 10, 15, 22, 33, 47 and 68.
    for (std::size_t i = 0; i < kE24.size(); ++i) {
        if (i % 2 == 0)
            e12.push_back(kE24[i]);
        if (i % 4 == 0)
            e6.push_back(kE24[i]);
    }
    EXPECT_EQ(mantissas(PreferredSeries::E12), e12);
    EXPECT_EQ(mantissas(PreferredSeries::E6), e6);
}

// E48 to E192 follow 10^(i/n) to three digits, but for E192's 920.
TEST(PreferredValues, e48_e96_e192_are_the_rounded_powers_but_for_e192s_920)
{
    for (const auto& [series, n] :
         {std::pair{PreferredSeries::E48, 48}, std::pair{PreferredSeries::E96, 96},
          std::pair{PreferredSeries::E192, 192}}) {
        const std::vector<int> values = mantissas(series);
        // An assertion that ends the test, since the loop below indexes n elements and would read
        // past the end of a shorter table.
        ASSERT_EQ(values.size(), static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            // The factor 100 gives three-digit mantissas: E48 at i = 1 is 100 * 10^(1/48) = 104.9,
            // so 105.
            const int formula =
                static_cast<int>(std::lround(100.0 * std::pow(10.0, static_cast<double>(i) / n)));
            // At i = 185 the formula gives 100 * 10^(185/192) = 919.5 cut to three digits by
            // rounding near 919, while the table holds 920.
            const int expected = series == PreferredSeries::E192 && i == 185 ? 920 : formula;
            EXPECT_EQ(values[static_cast<std::size_t>(i)], expected) << n << " " << i;
        }
    }
    EXPECT_EQ(mantissas(PreferredSeries::E192)[185], 920);
}

TEST(PreferredValues, tolerances_are_the_usual_ones)
{
    // Tolerances are fractions, not percentages, and the comparison is exact: the function must
    // return the very double the literal stands for.
    EXPECT_EQ(SeriesTolerance(PreferredSeries::E6), 0.2);
    EXPECT_EQ(SeriesTolerance(PreferredSeries::E12), 0.1);
    EXPECT_EQ(SeriesTolerance(PreferredSeries::E24), 0.05);
    EXPECT_EQ(SeriesTolerance(PreferredSeries::E48), 0.02);
    EXPECT_EQ(SeriesTolerance(PreferredSeries::E96), 0.01);
    EXPECT_EQ(SeriesTolerance(PreferredSeries::E192), 0.005);
}

// One row of the table below. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct NearestCase
{
    const char* name;
    double x;
    PreferredSeries series;
    double expected;
};

class NearestPreferred : public testing::TestWithParam<NearestCase>
{
};

TEST_P(NearestPreferred, is_the_nearest_by_ratio)
{
    const NearestCase& c = GetParam();
    // Exact equality on purpose: scaling a mantissa to its decade must end on the same double as
    // the literal, such as 4.7e-12, not on a neighbour of it.
    EXPECT_EQ(NearestPreferredValue(c.x, c.series), c.expected);
}

// 1.049 lies nearer 1.0 by difference, but past the geometric mean 1.0488
// of 1.0 and 1.1: by ratio it is 1.1.
INSTANTIATE_TEST_SUITE_P(
    Table, NearestPreferred,
    testing::Values(
        NearestCase{"top_of_a_decade_goes_to_the_next", 9.6, PreferredSeries::E12, 10.0},
        NearestCase{"the_same_a_decade_down", 0.96e-9, PreferredSeries::E12, 1e-9},
        NearestCase{"below_the_mean_stays", 9.0, PreferredSeries::E12, 8.2},
        NearestCase{"ratio_not_difference", 1.049, PreferredSeries::E24, 1.1},
        NearestCase{"just_below_the_mean", 1.0487, PreferredSeries::E24, 1.0},
        NearestCase{"a_value_of_the_series_is_itself", 4.7e-12, PreferredSeries::E24, 4.7e-12},
        NearestCase{"three_digits", 4.003e-9, PreferredSeries::E96, 4.02e-9},
        NearestCase{"e192_exception", 9.2e3, PreferredSeries::E192, 9.2e3},
        NearestCase{"e6_wide_steps", 2.9e-6, PreferredSeries::E6, 3.3e-6},
        NearestCase{"bottom_of_a_decade", 1.0e6, PreferredSeries::E6, 1.0e6}),
    [](const testing::TestParamInfo<NearestCase>& row) { return std::string(row.param.name); });

TEST(PreferredValues, every_rounding_is_no_farther_than_half_a_step)
{
    for (const PreferredSeries series : kAllPreferredSeries) {
        // The number of mantissas is the number of steps in a decade. For E24 the step is
        // 10^(1/24) = 1.101, half of it by ratio is 1.049, and the limit below becomes about
        // 1.081.
        const double step = std::pow(10.0, 1.0 / static_cast<double>(mantissas(series).size()));
        // Growing x by a factor spreads some 500 points evenly by ratio over three decades, so the
        // crossings from one decade to the next are covered too.
        for (double x = 1e-13; x < 1e-10; x *= 1.0137) {
            const double v = NearestPreferredValue(x, series);
            // The larger over the smaller, so that rounding up and rounding down are held to the
            // same limit.
            const double ratio = v > x ? v / x : x / v;
            // The table's own roundings (E24's 2.7) widen a half step a little.
            EXPECT_LE(ratio, std::sqrt(step) * 1.03) << x;
        }
    }
}

TEST(PreferredValues, values_without_a_preferred_one_give_nan)
{
    // 1.7e308 is finite but lies above 1.697e308, the geometric mean of its neighbours 1.6e308 and
    // 1.8e308. The nearer one, 1.8e308, is beyond the largest double.
    for (const double x : {0.0, -1.0, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(), 1.7e308})
        EXPECT_TRUE(std::isnan(NearestPreferredValue(x, PreferredSeries::E24))) << x;
}

struct NeighboursCase
{
    const char* name;
    double x;
    PreferredSeries series;
    double below;
    double above;
};

class NeighbouringPreferred : public testing::TestWithParam<NeighboursCase>
{
};

TEST_P(NeighbouringPreferred, are_the_values_either_side)
{
    const NeighboursCase& c = GetParam();
    const PreferredNeighbours n = NeighbouringPreferredValues(c.x, c.series);
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    EXPECT_TRUE(same(n.below, c.below)) << n.below;
    EXPECT_TRUE(same(n.above, c.above)) << n.above;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The values are the doubles of their decimals, so a value of the series
// typed as a literal is its own neighbour on both sides.
INSTANTIATE_TEST_SUITE_P(
    Table, NeighbouringPreferred,
    testing::Values(
        NeighboursCase{"inside_a_decade", 5e-9, PreferredSeries::E12, 4.7e-9, 5.6e-9},
        NeighboursCase{"a_value_is_both", 4.7e-12, PreferredSeries::E12, 4.7e-12, 4.7e-12},
        NeighboursCase{"first_of_a_decade_is_both", 1e-6, PreferredSeries::E6, 1e-6, 1e-6},
        NeighboursCase{"top_of_a_decade", 9.6, PreferredSeries::E12, 8.2, 10.0},
        NeighboursCase{"just_below_a_decade", 0.99e-3, PreferredSeries::E24, 0.91e-3, 1e-3},
        NeighboursCase{"just_above_a_decade", 1.01e3, PreferredSeries::E24, 1e3, 1.1e3},
        NeighboursCase{"e192_exception", 9.195, PreferredSeries::E192, 9.09, 9.2},
        NeighboursCase{"three_digits", 4.003e-9, PreferredSeries::E96, 3.92e-9, 4.02e-9},
        NeighboursCase{"above_beyond_the_range", 1.7e308, PreferredSeries::E6, 1.5e308, kNaN},
        NeighboursCase{"both_within_the_range", 9.5e307, PreferredSeries::E6, 6.8e307, 1e308},
        NeighboursCase{"zero", 0.0, PreferredSeries::E24, kNaN, kNaN},
        NeighboursCase{"negative", -1.0, PreferredSeries::E24, kNaN, kNaN},
        NeighboursCase{"infinite", std::numeric_limits<double>::infinity(), PreferredSeries::E24,
                       kNaN, kNaN},
        NeighboursCase{"nan", kNaN, PreferredSeries::E24, kNaN, kNaN}),
    [](const testing::TestParamInfo<NeighboursCase>& row) { return std::string(row.param.name); });

// The nearest value is always one of the two.
TEST(PreferredValues, the_nearest_value_is_a_neighbour)
{
    for (const PreferredSeries series : kAllPreferredSeries) {
        for (double x = 1e-13; x < 1e-10; x *= 1.0137) {
            const PreferredNeighbours n = NeighbouringPreferredValues(x, series);
            const double nearest = NearestPreferredValue(x, series);
            EXPECT_LE(n.below, x);
            EXPECT_GE(n.above, x);
            EXPECT_TRUE(nearest == n.below || nearest == n.above) << x;
        }
    }
}

} // namespace
