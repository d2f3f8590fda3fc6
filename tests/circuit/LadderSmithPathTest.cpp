// SPDX-License-Identifier: GPL-3.0-or-later
#include "LadderSmithPath.h"

#include "Ladder.h"
#include "LossyParts.h"
#include "Matching.h"
#include "PartsTwoPorts.h"
#include "PiTNetworks.h"
#include "SmithGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;

constexpr double kPi = std::numbers::pi;

struct ThreePoints
{
    const char* name;
    Complex a, m, b;
    bool straight;
    Complex centre;
    double radius;
    double span;
};

class ArcThroughThreePoints : public testing::TestWithParam<ThreePoints>
{
};

// Worked by hand: the unit circle through 1, j, -1 is the upper half turn,
// through -j the lower one, and from 1 through -1 to -j three quarters of a
// turn; 0, 1 and 1 + j lie on the circle of centre (1 + j)/2, radius
// 1/sqrt(2), 0 and 1 + j at the ends of a diameter.
TEST_P(ArcThroughThreePoints, is_the_circle_through_them_the_way_of_the_middle)
{
    const ThreePoints& c = GetParam();
    const std::optional<SmithArc> arc = ArcThroughPoints(c.a, c.m, c.b);
    ASSERT_TRUE(arc);
    EXPECT_EQ(arc->straight, c.straight);
    EXPECT_EQ(arc->from, c.a);
    EXPECT_EQ(arc->to, c.b);
    if (c.straight)
        return;
    EXPECT_LT(std::abs(arc->centre - c.centre), 1e-15);
    EXPECT_NEAR(arc->radius, c.radius, 1e-15);
    EXPECT_NEAR(arc->span, c.span, 1e-15);
    // Its own points are those of the circle, and the middle one lies on the way.
    EXPECT_LT(std::abs(PointOnArc(*arc, 0.0) - c.a), 1e-15);
    EXPECT_LT(std::abs(PointOnArc(*arc, 1.0) - c.b), 1e-15);
    bool passed = false;
    for (int k = 0; k <= 1000; ++k)
        passed = passed || std::abs(PointOnArc(*arc, k / 1000.0) - c.m) < 1e-2;
    EXPECT_TRUE(passed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArcThroughThreePoints,
    testing::Values(
        ThreePoints{"upper_half", {1, 0}, {0, 1}, {-1, 0}, false, {0, 0}, 1.0, kPi},
        ThreePoints{"lower_half", {1, 0}, {0, -1}, {-1, 0}, false, {0, 0}, 1.0, -kPi},
        ThreePoints{"three_quarters", {1, 0}, {-1, 0}, {0, -1}, false, {0, 0}, 1.0, 1.5 * kPi},
        ThreePoints{"off_centre", {0, 0}, {1, 0}, {1, 1}, false, {0.5, 0.5}, std::sqrt(0.5), kPi},
        ThreePoints{"in_a_line", {0, 0}, {0.5, 0.5}, {1, 1}, true, {}, 0.0, 0.0},
        ThreePoints{"two_the_same", {0.2, 0}, {0.2, 0}, {0.5, 0.1}, true, {}, 0.0, 0.0}),
    [](const testing::TestParamInfo<ThreePoints>& row) { return std::string(row.param.name); });

TEST(ArcThroughThreePoints, refuses_a_point_that_is_not_finite)
{
    EXPECT_FALSE(ArcThroughPoints({0, 0}, {std::nan(""), 0}, {1, 0}));
    EXPECT_FALSE(ArcThroughPoints({0, 0}, {0.5, 0}, {INFINITY, 0}));
}

struct LadderCase
{
    const char* name;
    ThreeElementKind kind;
    double q;        // of the network
    double partsQ;   // QL and QC; 0 for ideal parts
    double chartRef; // the chart's reference
};

class PathOfALadder : public testing::TestWithParam<LadderCase>
{
};

// Every Pi or T network of the stage's load: the arcs join, run from R0 to
// the load the parts present, and each lies on the image of its element's
// straight line: an impedance z + s Ze for a series element, an admittance
// y + s Ye for a shunt one, s from 0 to 1. Ideal parts keep their circle
// of constant resistance or conductance, as SeriesReactanceArc draws it.
TEST_P(PathOfALadder, follows_each_elements_line_from_r0_to_the_load)
{
    const LadderCase& c = GetParam();
    const double r0 = 50.0;
    const MatchingDesign design = DesignFor(StageAt193GHz(), kStageHz, r0);
    const std::vector<ThreeElementNetwork> networks =
        c.kind == ThreeElementKind::Pi ? PiNetworks(design.load, r0, kStageHz, c.q)
                                       : TNetworks(design.load, r0, kStageHz, c.q);
    ASSERT_FALSE(networks.empty());
    const PartQuality quality = c.partsQ > 0.0 ? PartQuality{c.partsQ, c.partsQ} : PartQuality{};
    for (const ThreeElementNetwork& n : networks) {
        const PartNetwork parts = WithLosses(NetworkOf(design.generator, n, r0), quality, kStageHz);
        const std::vector<Complex> path = LadderPath(parts, kStageHz);
        const std::vector<LadderArc> arcs = LadderArcs(parts, kStageHz, c.chartRef);
        std::size_t withPart = 0;
        for (const LadderElement& e : parts.ladder)
            withPart += e.part.kind != PartKind::None;
        ASSERT_EQ(arcs.size(), withPart);
        EXPECT_LT(std::abs(arcs.front().arc.from - *ReflectionOfImpedance(r0, c.chartRef)), 1e-12);
        EXPECT_LT(std::abs(arcs.back().arc.to - *ReflectionOfImpedance(path.back(), c.chartRef)),
                  1e-12);
        for (std::size_t k = 1; k < arcs.size(); ++k)
            EXPECT_LT(std::abs(arcs[k].arc.from - arcs[k - 1].arc.to), 1e-12);
        for (const LadderArc& arc : arcs) {
            const LadderElement& e = parts.ladder[arc.element];
            const bool series = e.placement == Placement::Series;
            // path[i] is the impedance after i elements from R0.
            const Complex before = path[parts.ladder.size() - 1 - arc.element];
            const Complex step =
                series ? ElementImpedance(e, kStageHz) : ElementAdmittance(e, kStageHz);
            for (const double t : {0.1, 0.37, 0.5, 0.81}) {
                const Complex z = *ImpedanceOfReflection(PointOnArc(arc.arc, t), c.chartRef);
                const Complex s = series ? (z - before) / step : (1.0 / z - 1.0 / before) / step;
                EXPECT_NEAR(s.imag(), 0.0, 1e-9) << t;
                EXPECT_GT(s.real(), -1e-9) << t;
                EXPECT_LT(s.real(), 1.0 + 1e-9) << t;
            }
            if (e.resistance == 0.0) {
                const auto ideal = series ? SeriesReactanceArc(before, step.imag(), c.chartRef)
                                          : ShuntSusceptanceArc(before, step.imag(), c.chartRef);
                ASSERT_TRUE(ideal);
                EXPECT_EQ(arc.arc.centre, ideal->centre);
                EXPECT_EQ(arc.arc.span, ideal->span);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathOfALadder,
    testing::Values(LadderCase{"pi_ideal", ThreeElementKind::Pi, 15.0, 0.0, 50.0},
                    LadderCase{"pi_lossy", ThreeElementKind::Pi, 15.0, 20.0, 50.0},
                    LadderCase{"t_lossy", ThreeElementKind::T, 15.0, 20.0, 50.0},
                    LadderCase{"t_lossy_chart_75", ThreeElementKind::T, 30.0, 5.0, 75.0}),
    [](const testing::TestParamInfo<LadderCase>& row) { return std::string(row.param.name); });

} // namespace
