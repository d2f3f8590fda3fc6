// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmithDecimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Vertex
{
    double x;
    double y;
    std::size_t sample;
};

struct DecimationCase
{
    const char* name;
    std::vector<Complex> gamma;
    std::vector<std::vector<Vertex>> pieces;
};

// 100 pixels to the unit of Γ about (100, 100), the view the unit disk:
// Γ = a + jb is drawn at (100 + 100a, 100 - 100b).
const SmithPixelMapping kMap{100, 100, 100};
const double kHalfChord = 100 * std::sqrt(0.75); // Im(Γ) = 0.5 meets the rim

const DecimationCase kCases[] = {
    {"a_pixel_apart",
     {{0, 0}, {0.01, 0}, {0.02, 0}},
     {{{100, 100, 0}, {101, 100, 1}, {102, 100, 2}}}},
    // Samples on one pixel give its first, and the piece's last is kept.
    {"on_one_pixel_then_on",
     {{0, 0}, {0.001, 0}, {0.002, 0}, {0.02, 0}},
     {{{100, 100, 0}, {102, 100, 3}}}},
    {"ending_on_one_pixel", {{0, 0}, {0.001, 0}, {0.002, 0}}, {{{100, 100, 0}, {100.2, 100, 2}}}},
    // Cut at the rim, the cut standing for the step's later sample.
    {"leaving_the_view", {{0, 0}, {2, 0}}, {{{100, 100, 0}, {200, 100, 1}}}},
    {"leaving_and_coming_back",
     {{0, 0}, {2, 0}, {0.5, 0}},
     {{{100, 100, 0}, {200, 100, 1}}, {{200, 100, 2}, {150, 100, 2}}}},
    {"a_chord_through_the_view",
     {{-2, 0.5}, {2, 0.5}},
     {{{100 - kHalfChord, 50, 1}, {100 + kHalfChord, 50, 1}}}},
    {"passing_by", {{2, 0}, {0, 3}}, {}}, // the line is 6/√13 from the centre
    {"a_value_that_is_not_finite",
     {{-0.5, 0}, {-0.4, 0}, {kNaN, 0}, {0.4, 0}, {0.5, 0}},
     {{{50, 100, 0}, {60, 100, 1}}, {{140, 100, 3}, {150, 100, 4}}}},
    // Nothing is drawn towards a NaN, nor from it.
    {"no_step_across_a_nan", {{0.5, 0}, {kNaN, 0}, {2, 0}}, {{{150, 100, 0}}}},
};

class SmithDecimation : public testing::TestWithParam<DecimationCase>
{
};

TEST_P(SmithDecimation, gives_a_vertex_a_pixel_cut_at_the_border)
{
    const DecimationCase& c = GetParam();
    const DecimatedSmithCurve curve = DecimateSmithCurve(c.gamma, kMap, 1.0);
    ASSERT_EQ(curve.samples.size(), curve.vertices.size());
    ASSERT_EQ(curve.pieceStarts.size(), c.pieces.size());
    std::size_t v = 0;
    for (std::size_t p = 0; p < c.pieces.size(); ++p) {
        SCOPED_TRACE("piece " + std::to_string(p));
        EXPECT_EQ(curve.pieceStarts[p], v);
        for (const Vertex& expected : c.pieces[p]) {
            ASSERT_LT(v, curve.vertices.size());
            EXPECT_NEAR(curve.vertices[v].x, expected.x, 1e-9);
            EXPECT_NEAR(curve.vertices[v].y, expected.y, 1e-9);
            EXPECT_EQ(curve.samples[v], expected.sample);
            ++v;
        }
    }
    EXPECT_EQ(v, curve.vertices.size());
}

INSTANTIATE_TEST_SUITE_P(SmithCurve, SmithDecimation, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DecimationCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
