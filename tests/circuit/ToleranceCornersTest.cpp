// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToleranceCorners.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Two parts and a None between them at 10 % : the four corners in the order
// of their bits (the first part's bit the low one), the None never varied,
// the parts left at the last corner, both high.
TEST(ToleranceCorners, walks_every_corner_of_the_parts_in_bit_order)
{
    Part l{PartKind::Inductor, 10e-9};
    Part none{PartKind::None, 7.0};
    Part c{PartKind::Capacitor, 2e-12};
    std::vector<std::pair<double, double>> seen;
    const double lowest = LowestOverCorners({&l, &none, &c}, 0.1, [&] {
        EXPECT_EQ(none.value, 7.0);
        seen.emplace_back(l.value, c.value);
        return l.value / 1e-9 + c.value / 1e-12; // smallest with both low
    });
    const std::vector<std::pair<double, double>> corners = {{10e-9 * 0.9, 2e-12 * 0.9},
                                                            {10e-9 * 1.1, 2e-12 * 0.9},
                                                            {10e-9 * 0.9, 2e-12 * 1.1},
                                                            {10e-9 * 1.1, 2e-12 * 1.1}};
    EXPECT_EQ(seen, corners);
    EXPECT_EQ(lowest, 10e-9 * 0.9 / 1e-9 + 2e-12 * 0.9 / 1e-12);
    EXPECT_EQ(l.value, 10e-9 * 1.1);
    EXPECT_EQ(c.value, 2e-12 * 1.1);
}

// A corner without a number is passed over; with none at all the lowest is
// +inf, and without parts there is the one corner of the values as they are.
TEST(ToleranceCorners, passes_over_a_nan_and_has_one_corner_without_parts)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    Part l{PartKind::Inductor, 1.0};
    EXPECT_EQ(LowestOverCorners({&l}, 0.5, [&] { return l.value < 1.0 ? kNaN : l.value; }), 1.5);
    EXPECT_EQ(LowestOverCorners({&l}, 0.5, [] { return kNaN; }),
              std::numeric_limits<double>::infinity());
    int calls = 0;
    EXPECT_EQ(LowestOverCorners({}, 0.5, [&] { return ++calls, 3.0; }), 3.0);
    EXPECT_EQ(calls, 1);
}

} // namespace
