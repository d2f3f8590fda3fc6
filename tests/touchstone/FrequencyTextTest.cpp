// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyText.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace {

struct ParseCase
{
    const char* text;
    std::optional<double> expected;
};

class ParseFrequencyTest : public testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseFrequencyTest, reads_a_number_and_an_optional_unit)
{
    const ParseCase& c = GetParam();
    const std::optional<double> hz = ParseFrequency(c.text);
    ASSERT_EQ(hz.has_value(), c.expected.has_value()) << '"' << c.text << '"';
    if (hz) {
        EXPECT_DOUBLE_EQ(*hz, *c.expected) << c.text;
    }
}

const std::optional<double> kNone;

INSTANTIATE_TEST_SUITE_P(FrequencyText, ParseFrequencyTest,
                         testing::Values(ParseCase{"1.5GHz", 1.5e9}, ParseCase{"750MHz", 750e6},
                                         ParseCase{"1e9", 1e9}, ParseCase{"1.5 GHz", 1.5e9},
                                         ParseCase{"100 khz", 1e5}, ParseCase{"2hz", 2.0},
                                         ParseCase{"3.2E+9", 3.2e9}, ParseCase{" 1 MHz ", 1e6},
                                         ParseCase{"0", 0.0}, ParseCase{"1,5GHz", kNone},
                                         ParseCase{"-1GHz", kNone}, ParseCase{"+1GHz", kNone},
                                         ParseCase{"inf", kNone}, ParseCase{"nan", kNone},
                                         ParseCase{"1e999", kNone}, ParseCase{"1e300 GHz", kNone},
                                         ParseCase{"abc", kNone}, ParseCase{"1.5e", kNone},
                                         ParseCase{"1.5 GHz x", kNone}, ParseCase{"1 G Hz", kNone},
                                         ParseCase{"GHz", kNone}, ParseCase{"", kNone}));

// Frequencies as a file lists them: non-decreasing, one repeated.
class FindFrequencyTest : public testing::Test
{
protected:
    FindFrequencyTest()
    {
        for (const double f : {0.0, 1e6, 2e6, 2e6, 3e6, 1e9, 1e9 + 0.4, 1e9 + 0.8})
            m_points.push_back({f, {}});
    }

    // The frequency of the point found, so that a repeated one may be
    // either of its copies.
    std::optional<double> frequencyAt(std::optional<std::size_t> index) const
    {
        if (!index)
            return std::nullopt;
        return m_points.at(*index).frequencyHz;
    }

    std::vector<TouchstonePoint> m_points;
};

TEST_F(FindFrequencyTest, finds_the_nearest_point_within_a_relative_1e_9)
{
    const struct
    {
        double hz;
        std::optional<double> found;
    } cases[] = {
        {1e6, 1e6},
        {1e6 * (1 + 5e-10), 1e6},
        {1e6 * (1 - 5e-10), 1e6},
        {1e6 * (1 + 2e-9), kNone},
        {1.5e6, kNone},
        {2e6, 2e6},
        {0.0, 0.0},
        {1e-300, kNone}, // 0 Hz matches only 0
        {1e9 + 0.3, 1e9 + 0.4},
        {1e9 + 0.7, 1e9 + 0.8},
        {1e9 - 0.9, 1e9},
        {5e9, kNone},
        {std::numeric_limits<double>::quiet_NaN(), kNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frequencyAt(FindFrequency(m_points, c.hz)), c.found) << c.hz;
    EXPECT_FALSE(FindFrequency({}, 1e6));
}

TEST_F(FindFrequencyTest, nearest_frequencies_are_the_highest_below_and_lowest_above)
{
    const struct
    {
        double hz;
        std::optional<double> below;
        std::optional<double> above;
    } cases[] = {
        {2.5e6, 2e6, 3e6}, {2e6, 1e6, 3e6},    {0.5e6, 0.0, 1e6},
        {0.0, kNone, 1e6}, {-1.0, kNone, 0.0}, {2e9, 1e9 + 0.8, kNone},
    };
    for (const auto& c : cases) {
        const NearestFrequencies nearest = FindNearestFrequencies(m_points, c.hz);
        EXPECT_EQ(frequencyAt(nearest.below), c.below) << c.hz;
        EXPECT_EQ(frequencyAt(nearest.above), c.above) << c.hz;
    }
    const NearestFrequencies none = FindNearestFrequencies({}, 1e6);
    EXPECT_FALSE(none.below);
    EXPECT_FALSE(none.above);
}

} // namespace
