// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveDecimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(PixelAxis, cells_are_even_in_the_value_or_its_logarithm)
{
    const PixelAxis linear(0.0, 10.0, false, 5);
    EXPECT_EQ(linear.cells(), 5);
    EXPECT_EQ(linear.cellOf(0.0), 0);
    EXPECT_EQ(linear.cellOf(1.99), 0);
    EXPECT_EQ(linear.cellOf(2.0), 1);
    EXPECT_EQ(linear.cellOf(9.99), 4);
    EXPECT_EQ(linear.cellOf(10.0), 4); // the top edge is in the last cell
    EXPECT_EQ(linear.cellOf(-3.0), 0);
    EXPECT_EQ(linear.cellOf(11.0), 4);
    EXPECT_EQ(linear.cellOf(kNaN), 0);

    // Three decades in three cells: a cell per decade, however unlike in Hz.
    const PixelAxis log(1.0, 1000.0, true, 3);
    EXPECT_EQ(log.cellOf(1.0), 0);
    EXPECT_EQ(log.cellOf(9.0), 0);
    EXPECT_EQ(log.cellOf(11.0), 1);
    EXPECT_EQ(log.cellOf(99.0), 1);
    EXPECT_EQ(log.cellOf(101.0), 2);
    EXPECT_EQ(log.cellOf(0.0), 0);
    EXPECT_EQ(log.cellOf(-1.0), 0);

    // 4.5 pixels: cells of one pixel each, 10 / 4.5 in value, the last a half.
    const PixelAxis partial(0.0, 10.0, false, 4.5);
    EXPECT_EQ(partial.cells(), 5);
    EXPECT_EQ(partial.cellOf(2.2), 0);
    EXPECT_EQ(partial.cellOf(2.25), 1);
    EXPECT_EQ(partial.cellOf(8.8), 3);
    EXPECT_EQ(partial.cellOf(8.9), 4);

    const PixelAxis empty(2.0, 2.0, false, 7);
    EXPECT_EQ(empty.cellOf(2.0), 0);
    EXPECT_EQ(empty.cellOf(3.0), 0);
    EXPECT_EQ(PixelAxis(0.0, 1.0, false, 0).cells(), 1);
}

struct Curve
{
    std::vector<double> x;
    std::vector<double> y;
};

// n points with x increasing unevenly (denser in places, with ties) from
// low to high, and y a random walk with spikes.
Curve randomCurve(std::size_t n, double low, double high, bool logarithmic, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Curve c;
    double t = 0.0;
    std::vector<double> steps(n);
    for (double& s : steps) {
        const double u = unit(random);
        s = u < 0.05 ? 0.0 : u < 0.5 ? u : 20.0 * u;
        t += s;
    }
    double at = 0.0;
    double walk = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        at += steps[i];
        const double f = at / t;
        c.x.push_back(logarithmic ? low * std::pow(high / low, f) : low + (high - low) * f);
        walk += unit(random) - 0.5;
        c.y.push_back(unit(random) < 0.01 ? walk + 40.0 * (unit(random) - 0.5) : walk);
    }
    c.x.front() = low;
    c.x.back() = high;
    return c;
}

using LineCase = std::tuple<bool, int, std::size_t>; // logarithmic, columns, points

class DecimateLineTest : public ::testing::TestWithParam<LineCase>
{
};

// Per column: the first and the last point kept, and the lowest and highest
// values drawn equal those of all the points there; nothing else kept.
TEST_P(DecimateLineTest, keeps_each_columns_ends_and_extremes)
{
    const auto [logarithmic, columns, n] = GetParam();
    const double low = logarithmic ? 1e7 : 0.5;
    const double high = logarithmic ? 1.8e10 : 18.0;
    const Curve c = randomCurve(n, low, high, logarithmic,
                                static_cast<unsigned>(n) + static_cast<unsigned>(columns));
    const PixelAxis axis(low, high, logarithmic, columns);
    // A piece of the curve, as between two breaks.
    const std::int64_t first = 3;
    const auto last = static_cast<std::int64_t>(n) - 2;
    const std::vector<std::int64_t> kept = DecimateLine(c.x, c.y, first, last, axis);

    ASSERT_FALSE(kept.empty());
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    EXPECT_EQ(std::adjacent_find(kept.begin(), kept.end()), kept.end());
    EXPECT_EQ(kept.front(), first);
    EXPECT_EQ(kept.back(), last);

    struct Column
    {
        std::int64_t first = -1, last = -1;
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();
    };
    std::map<int, Column> all, drawn;
    auto note = [&c, &axis](std::map<int, Column>& into, std::int64_t i) {
        const auto k = static_cast<std::size_t>(i);
        Column& col = into[axis.cellOf(c.x[k])];
        if (col.first < 0)
            col.first = i;
        col.last = i;
        col.low = std::min(col.low, c.y[k]);
        col.high = std::max(col.high, c.y[k]);
    };
    for (std::int64_t i = first; i <= last; ++i)
        note(all, i);
    for (const std::int64_t i : kept)
        note(drawn, i);
    ASSERT_EQ(drawn.size(), all.size());
    for (const auto& [cell, col] : all) {
        const Column& d = drawn[cell];
        EXPECT_EQ(d.first, col.first) << "column " << cell;
        EXPECT_EQ(d.last, col.last) << "column " << cell;
        EXPECT_EQ(d.low, col.low) << "column " << cell;
        EXPECT_EQ(d.high, col.high) << "column " << cell;
    }
    EXPECT_LE(kept.size(), 4 * all.size());
    if (static_cast<std::size_t>(columns) * 4 < n) {
        EXPECT_LT(kept.size(), n / 2); // decimated, not copied
    }
}

INSTANTIATE_TEST_SUITE_P(LinearAndLog, DecimateLineTest,
                         ::testing::Values(LineCase{false, 600, 200000},
                                           LineCase{true, 600, 200000}, LineCase{true, 1, 1000},
                                           LineCase{false, 1920, 5000}, LineCase{false, 7, 5}));

TEST(DecimateLine, keeps_every_point_when_columns_outnumber_them)
{
    const Curve c = randomCurve(300, 1.0, 1e4, true, 5);
    const std::vector<std::int64_t> kept =
        DecimateLine(c.x, c.y, 0, 299, PixelAxis(1.0, 1e4, true, 100000));
    ASSERT_EQ(kept.size(), 300U);
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i], static_cast<std::int64_t>(i));
}

// Every cell holding a point holds exactly one drawn point, its first; a
// NaN is never drawn.
TEST(DecimateDots, keeps_the_first_point_of_each_cell)
{
    for (const bool logarithmic : {false, true}) {
        Curve c = randomCurve(100000, 1.0, 1e4, logarithmic, logarithmic ? 7 : 8);
        for (std::size_t i = 0; i < c.y.size(); i += 17)
            c.y[i] = kNaN;
        const auto [lowY, highY] =
            std::minmax_element(c.y.begin(), c.y.end(), [](double a, double b) {
                return std::isnan(b) ? false : std::isnan(a) || a < b;
            });
        // Values shifted above zero so that a log value axis can take them.
        const double shift = 1.0 - *lowY;
        for (double& v : c.y)
            v += shift;
        const PixelAxis columns(1.0, 1e4, logarithmic, 500);
        const PixelAxis rows(1.0, *highY + shift, logarithmic, 120);
        const std::vector<std::int64_t> kept = DecimateDots(c.x, c.y, columns, rows);

        std::map<std::pair<int, int>, std::int64_t> firstInCell;
        for (std::size_t i = 0; i < c.y.size(); ++i) {
            if (!std::isnan(c.y[i]))
                firstInCell.emplace(std::pair(columns.cellOf(c.x[i]), rows.cellOf(c.y[i])),
                                    static_cast<std::int64_t>(i));
        }
        std::vector<std::int64_t> expected;
        for (const auto& [cell, i] : firstInCell)
            expected.push_back(i);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(kept, expected) << (logarithmic ? "log" : "linear");
        EXPECT_LT(kept.size(), c.y.size() / 2);
    }
}

} // namespace
