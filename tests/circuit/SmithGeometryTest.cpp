// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmithGeometry.h"
#include "OutputImpedance.h"

#include "FiniteComplex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = std::numbers::pi;
constexpr double kClose = 1e-12;

void expectNear(Complex actual, Complex expected, double tolerance = kClose)
{
    EXPECT_NEAR(actual.real(), expected.real(), tolerance) << "real part";
    EXPECT_NEAR(actual.imag(), expected.imag(), tolerance) << "imaginary part";
}

// Every field finite: what the painter may be given.
void expectDrawable(const SmithArc& arc)
{
    EXPECT_TRUE(IsFinite(arc.centre));
    EXPECT_TRUE(std::isfinite(arc.radius));
    EXPECT_TRUE(std::isfinite(arc.startAngle));
    EXPECT_TRUE(std::isfinite(arc.span));
    EXPECT_TRUE(IsFinite(arc.from));
    EXPECT_TRUE(IsFinite(arc.to));
}

// The arc's ends as its angles give them, against the ends it states.
void expectConsistent(const SmithArc& arc)
{
    expectDrawable(arc);
    if (arc.straight || arc.radius == 0.0)
        return;
    expectNear(arc.centre + std::polar(arc.radius, arc.startAngle), arc.from, 1e-9);
    expectNear(arc.centre + std::polar(arc.radius, arc.startAngle + arc.span), arc.to, 1e-9);
}

// The normalized impedance along an arc, at fractions of the way.
std::vector<Complex> impedancesAlong(const SmithArc& arc)
{
    std::vector<Complex> z;
    for (int k = 1; k < 16; ++k) {
        const Complex g = PointOnArc(arc, k / 16.0);
        z.push_back((1.0 + g) / (1.0 - g));
    }
    return z;
}

// --- Γ and back ---------------------------------------------------------

struct MappingCase
{
    const char* name;
    Complex z;
    double r0;
    std::optional<Complex> gamma;
};

// Worked by hand: Γ = (Z - R0) / (Z + R0).
const MappingCase kMappings[] = {
    {"matched", {50, 0}, 50, Complex(0, 0)},
    {"short", {0, 0}, 50, Complex(-1, 0)},
    {"open", {kInf, 0}, 50, Complex(1, 0)},
    {"open_with_a_nan_part", {kInf, kNaN}, 50, Complex(1, 0)},
    {"inductive_rim", {0, 50}, 50, Complex(0, 1)},
    {"capacitive_rim", {0, -50}, 50, Complex(0, -1)},
    {"twice_r0", {100, 0}, 50, Complex(1.0 / 3.0, 0)},
    {"half_r0", {25, 0}, 50, Complex(-1.0 / 3.0, 0)},
    // (-25 - 30j) / (75 - 30j) = (-975 - 3000j) / 6525
    {"a_load", {25, -30}, 50, Complex(-975.0 / 6525.0, -3000.0 / 6525.0)},
    // (-70 + 10j) / (30 + 10j) = -2 + j: negative resistance, |Γ| > 1
    {"negative_resistance", {-20, 10}, 50, Complex(-2, 1)},
    {"its_own_reference", {75, 0}, 75, Complex(0, 0)},
    {"z_plus_r0_zero", {-50, 0}, 50, std::nullopt},
    {"nan", {kNaN, 0}, 50, std::nullopt},
    {"zero_reference", {50, 0}, 0, std::nullopt},
    {"negative_reference", {50, 0}, -50, std::nullopt},
    {"infinite_reference", {50, 0}, kInf, std::nullopt},
};

class ReflectionMapping : public testing::TestWithParam<MappingCase>
{
};

TEST_P(ReflectionMapping, gives_the_hand_worked_gamma_and_maps_back)
{
    const MappingCase& c = GetParam();
    const std::optional<Complex> gamma = ReflectionOfImpedance(c.z, c.r0);
    ASSERT_EQ(gamma.has_value(), c.gamma.has_value());
    if (!gamma)
        return;
    expectNear(*gamma, *c.gamma);
    const std::optional<Complex> back = ImpedanceOfReflection(*gamma, c.r0);
    if (!IsFinite(c.z)) {
        EXPECT_FALSE(back); // Γ = 1 has no finite impedance
        return;
    }
    ASSERT_TRUE(back);
    expectNear(*back, c.z, 1e-9 * std::max(1.0, std::abs(c.z)));
}

INSTANTIATE_TEST_SUITE_P(SmithGeometry, ReflectionMapping, testing::ValuesIn(kMappings),
                         [](const testing::TestParamInfo<MappingCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(SmithGeometry, the_inverse_refuses_what_has_no_impedance)
{
    EXPECT_FALSE(ImpedanceOfReflection({1, 0}, 50));
    EXPECT_FALSE(ImpedanceOfReflection({kNaN, 0}, 50));
    EXPECT_FALSE(ImpedanceOfReflection({kInf, 0}, 50));
    EXPECT_FALSE(ImpedanceOfReflection({0, 0}, 0));
    expectNear(*ImpedanceOfReflection({0, 1}, 50), {0, 50});
    expectNear(*ImpedanceOfReflection({-2, 1}, 50), {-20, 10});
}

// --- Series and shunt elements --------------------------------------------

struct ElementCase
{
    const char* name;
    bool shunt;
    Complex z;    // ohm
    double value; // X in ohm, or B in siemens
    double r0;
    // Worked by hand (nothing: no finite path).
    std::optional<Complex> from;
    std::optional<Complex> to;
    Complex centre;
    double radius;
    double span;
    bool straight;
};

const double kAtanHalf = std::atan(0.5);

const ElementCase kElements[] = {
    // z = 1 + j0 -> 1 + j1: Γ 0 -> j / (2 + j) = 0.2 + 0.4j on r = 1 (centre 1/2,
    // radius 1/2), clockwise through 2 atan(1/2).
    {"series_inductor_from_the_centre",
     false,
     {50, 0},
     50,
     50,
     Complex(0, 0),
     Complex(0.2, 0.4),
     {0.5, 0},
     0.5,
     -2 * kAtanHalf,
     false},
    {"series_capacitor_from_the_centre",
     false,
     {50, 0},
     -50,
     50,
     Complex(0, 0),
     Complex(0.2, -0.4),
     {0.5, 0},
     0.5,
     2 * kAtanHalf,
     false},
    // On the rim: -1 -> j, a quarter turn clockwise.
    {"series_inductor_from_a_short",
     false,
     {0, 0},
     50,
     50,
     Complex(-1, 0),
     Complex(0, 1),
     {0, 0},
     1,
     -kPi / 2,
     false},
    // x = -5 -> +5 on r = 1: more than half a turn, never through Γ = 1.
    // z = 1 - 5j: Γ = -5j / (2 - 5j) = (25 - 10j) / 29, to its mirror image.
    {"series_reactance_past_half_a_turn",
     false,
     {50, -250},
     500,
     50,
     Complex(25.0 / 29, -10.0 / 29),
     Complex(25.0 / 29, 10.0 / 29),
     {0.5, 0},
     0.5,
     -4 * std::atan(2.5),
     false},
    {"series_infinite_reactance",
     false,
     {50, 0},
     kInf,
     50,
     Complex(0, 0),
     Complex(1, 0),
     {0.5, 0},
     0.5,
     -kPi,
     false},
    {"series_minus_infinite_reactance",
     false,
     {50, 0},
     -kInf,
     50,
     Complex(0, 0),
     Complex(1, 0),
     {0.5, 0},
     0.5,
     kPi,
     false},
    {"series_zero_reactance",
     false,
     {50, 0},
     0,
     50,
     Complex(0, 0),
     Complex(0, 0),
     {0.5, 0},
     0.5,
     0,
     false},
    // r = -2: centre 2, radius 1; Γ 3 -> (-3 + j) / (-1 + j) = 2 + j, a quarter
    // turn counter-clockwise (outside the rim the way turns).
    {"series_on_a_negative_resistance",
     false,
     {-100, 0},
     50,
     50,
     Complex(3, 0),
     Complex(2, 1),
     {2, 0},
     1,
     kPi / 2,
     false},
    // r = -1 is the line Re(Γ) = 1, Γ = 1 + 2j/x: x 1 -> 2.
    {"series_on_the_line_r_minus_one",
     false,
     {-50, 50},
     50,
     50,
     Complex(1, 2),
     Complex(1, 1),
     {0, 0},
     0,
     0,
     true},
    {"series_through_gamma_infinite",
     false,
     {-50, 50},
     -100,
     50,
     std::nullopt,
     std::nullopt,
     {0, 0},
     0,
     0,
     false},
    {"series_from_gamma_infinite",
     false,
     {-50, 0},
     50,
     50,
     std::nullopt,
     std::nullopt,
     {0, 0},
     0,
     0,
     false},
    {"series_from_an_open",
     false,
     {kInf, 0},
     50,
     50,
     Complex(1, 0),
     Complex(1, 0),
     {1, 0},
     0,
     0,
     false},
    {"series_nan_reactance",
     false,
     {50, 0},
     kNaN,
     50,
     std::nullopt,
     std::nullopt,
     {0, 0},
     0,
     0,
     false},
    // y = 1 -> 1 + j: z = (1 - j)/2, Γ = -0.2 - 0.4j on g = 1 (centre -1/2),
    // clockwise: the series arc half a turn round.
    {"shunt_capacitor_from_the_centre",
     true,
     {50, 0},
     1.0 / 50,
     50,
     Complex(0, 0),
     Complex(-0.2, -0.4),
     {-0.5, 0},
     0.5,
     -2 * kAtanHalf,
     false},
    {"shunt_inductor_from_the_centre",
     true,
     {50, 0},
     -1.0 / 50,
     50,
     Complex(0, 0),
     Complex(-0.2, 0.4),
     {-0.5, 0},
     0.5,
     2 * kAtanHalf,
     false},
    // y = 0 -> j: z = -50j, Γ 1 -> -j along the rim, clockwise.
    {"shunt_capacitor_across_an_open",
     true,
     {kInf, 0},
     1.0 / 50,
     50,
     Complex(1, 0),
     Complex(0, -1),
     {0, 0},
     1,
     -kPi / 2,
     false},
    {"shunt_infinite_susceptance",
     true,
     {50, 0},
     kInf,
     50,
     Complex(0, 0),
     Complex(-1, 0),
     {-0.5, 0},
     0.5,
     -kPi,
     false},
    {"shunt_across_a_short",
     true,
     {0, 0},
     1.0 / 50,
     50,
     Complex(-1, 0),
     Complex(-1, 0),
     {-1, 0},
     0,
     0,
     false},
    {"shunt_from_gamma_infinite",
     true,
     {-50, 0},
     1.0 / 50,
     50,
     std::nullopt,
     std::nullopt,
     {0, 0},
     0,
     0,
     false},
    {"shunt_on_another_reference",
     true,
     {75, 0},
     1.0 / 75,
     75,
     Complex(0, 0),
     Complex(-0.2, -0.4),
     {-0.5, 0},
     0.5,
     -2 * kAtanHalf,
     false},
};

class ElementArcs : public testing::TestWithParam<ElementCase>
{
};

TEST_P(ElementArcs, follow_their_circle_between_the_hand_worked_ends)
{
    const ElementCase& c = GetParam();
    const std::optional<SmithArc> arc =
        c.shunt ? ShuntSusceptanceArc(c.z, c.value, c.r0) : SeriesReactanceArc(c.z, c.value, c.r0);
    const bool expected = c.from.has_value() || c.to.has_value();
    ASSERT_EQ(arc.has_value(), expected);
    if (!arc)
        return;
    expectConsistent(*arc);
    EXPECT_EQ(arc->straight, c.straight);
    if (c.from)
        expectNear(arc->from, *c.from);
    if (c.to)
        expectNear(arc->to, *c.to);
    if (!c.straight) {
        expectNear(arc->centre, c.centre);
        EXPECT_NEAR(arc->radius, c.radius, kClose);
        EXPECT_NEAR(arc->span, c.span, kClose);
    }
    // Along the way: the series element keeps r, the shunt element g, and
    // the reactance (susceptance) moves monotonically from its start to its end.
    const double sign = std::isnan(c.value) ? 0.0 : (c.value > 0 ? 1.0 : c.value < 0 ? -1.0 : 0.0);
    const Complex start = c.z / c.r0;
    const double keep =
        c.shunt ? (std::isinf(start.real()) ? 0.0 : (1.0 / start).real()) : start.real();
    double previous =
        c.shunt ? (std::isinf(start.real()) ? 0.0 : (1.0 / start).imag()) : start.imag();
    if (std::abs(arc->span) == 0.0 && !arc->straight)
        return;
    for (const Complex z : impedancesAlong(*arc)) {
        const Complex w = c.shunt ? 1.0 / z : z;
        EXPECT_NEAR(w.real(), keep, 1e-9 * std::max(1.0, std::abs(w)));
        EXPECT_GT((w.imag() - previous) * sign, 0.0) << "moves the element's way";
        previous = w.imag();
    }
}

INSTANTIATE_TEST_SUITE_P(SmithGeometry, ElementArcs, testing::ValuesIn(kElements),
                         [](const testing::TestParamInfo<ElementCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(SmithGeometry, an_arc_past_half_a_turn_goes_the_way_its_reactance_does)
{
    // x from -5 to 5 passes x = 0, the centre of the chart, halfway in angle;
    // the short way round would pass Γ = 1, the open circuit.
    const std::optional<SmithArc> arc = SeriesReactanceArc({50, -250}, 500, 50);
    ASSERT_TRUE(arc);
    expectNear(PointOnArc(*arc, 0.5), Complex(0, 0), 1e-12);
}

TEST(SmithGeometry, the_end_of_a_series_arc_is_where_the_next_element_starts)
{
    // A shunt element after a series one starts where that one ended: the
    // matching path is one unbroken line.
    const Complex z(10, -20);
    const double x = 35;
    const std::optional<SmithArc> series = SeriesReactanceArc(z, x, 50);
    const std::optional<SmithArc> shunt = ShuntSusceptanceArc(z + Complex(0, x), 0.015, 50);
    ASSERT_TRUE(series && shunt);
    expectNear(series->to, shunt->from, 1e-12);
    const Complex y = 1.0 / (z + Complex(0, x)) + Complex(0, 0.015);
    expectNear(shunt->to, *ReflectionOfImpedance(1.0 / y, 50), 1e-12);
}

// --- The grid -----------------------------------------------------------

TEST(SmithGeometry, impedance_grid_has_its_circles_and_arcs_where_the_chart_puts_them)
{
    const SmithGrid grid = SmithImpedanceGrid();
    ASSERT_EQ(grid.circles.size(), 6u);
    ASSERT_EQ(grid.arcs.size(), 10u);
    for (const SmithGridLine& line : grid.circles) {
        const double r = line.value;
        SCOPED_TRACE("r = " + std::to_string(r));
        expectConsistent(line.arc);
        expectNear(line.arc.centre, {r / (r + 1), 0});
        EXPECT_NEAR(line.arc.radius, 1 / (r + 1), kClose);
        EXPECT_NEAR(std::fabs(line.arc.span), 2 * kPi, kClose);
        ASSERT_TRUE(line.label);
        expectNear(*line.label, {(r - 1) / (r + 1), 0});
        for (const Complex z : impedancesAlong(line.arc))
            EXPECT_NEAR(z.real(), r, 1e-9 * std::max(1.0, std::abs(z)));
    }
    for (const SmithGridLine& line : grid.arcs) {
        const double x = line.value;
        SCOPED_TRACE("x = " + std::to_string(x));
        expectConsistent(line.arc);
        expectNear(line.arc.centre, {1, 1 / x});
        EXPECT_NEAR(line.arc.radius, 1 / std::fabs(x), kClose);
        // From the rim, Γ(jx) = ((x² - 1) + 2jx) / (1 + x²), to Γ = 1.
        expectNear(line.arc.from, Complex(x * x - 1, 2 * x) / (1 + x * x));
        expectNear(line.arc.to, {1, 0});
        ASSERT_TRUE(line.label);
        expectNear(*line.label, line.arc.from);
        for (const Complex z : impedancesAlong(line.arc)) {
            EXPECT_NEAR(z.imag(), x, 1e-9 * std::max(1.0, std::abs(z)));
            EXPECT_GT(z.real(), 0.0); // inside the rim
        }
    }
    // x = 1 worked by hand: centre 1 + j, from angle π a quarter turn
    // counter-clockwise to Γ = 1.
    const SmithArc& unit = grid.arcs[4].value == 1.0 ? grid.arcs[4].arc : grid.arcs[5].arc;
    EXPECT_NEAR(unit.startAngle, kPi, kClose);
    EXPECT_NEAR(unit.span, kPi / 2, kClose);
    EXPECT_TRUE(grid.axis.straight);
    expectNear(grid.axis.from, {-1, 0});
    expectNear(grid.axis.to, {1, 0});
}

TEST(SmithGeometry, outer_grid_holds_the_negative_resistances_inside_the_view)
{
    EXPECT_TRUE(SmithOuterImpedanceGrid(1.0).circles.empty());
    const double view = 3.0;
    const SmithGrid grid = SmithOuterImpedanceGrid(view);
    ASSERT_EQ(grid.circles.size(), 5u); // -0.2, -0.5, -1 (a line), -2, -5
    for (const SmithGridLine& line : grid.circles) {
        SCOPED_TRACE("r = " + std::to_string(line.value));
        EXPECT_LT(line.value, 0.0);
        expectConsistent(line.arc);
        EXPECT_EQ(line.arc.straight, line.value == -1.0);
        for (const Complex z : impedancesAlong(line.arc))
            EXPECT_NEAR(z.real(), line.value, 1e-9 * std::max(1.0, std::abs(z)));
    }
    // The line r = -1: Re(Γ) = 1 from |Γ| = 3 to |Γ| = 3.
    const SmithGridLine& line = grid.circles[2];
    expectNear(line.arc.from, {1, -std::sqrt(8.0)});
    expectNear(line.arc.to, {1, std::sqrt(8.0)});
    // x = ±0.2 and ±0.5 leave the view and come back: two pieces each.
    EXPECT_EQ(grid.arcs.size(), 4u * 2 + 6u);
    for (const SmithGridLine& arc : grid.arcs) {
        SCOPED_TRACE("x = " + std::to_string(arc.value));
        expectConsistent(arc.arc);
        for (int k = 0; k <= 16; ++k) {
            const Complex g = PointOnArc(arc.arc, k / 16.0);
            EXPECT_LE(std::abs(g), view + 1e-9);
            EXPECT_GE(std::abs(g), 1.0 - 1e-9);
            if (std::abs(g - 1.0) > 1e-6) {
                const Complex z = (1.0 + g) / (1.0 - g);
                EXPECT_NEAR(z.imag(), arc.value, 1e-8 * std::max(1.0, std::abs(z)));
            }
        }
    }
    expectNear(grid.axis.from, {-view, 0});
    expectNear(grid.axis.to, {view, 0});
}

TEST(SmithGeometry, admittance_grid_is_the_impedance_grid_half_a_turn_round)
{
    const SmithGrid impedance = SmithImpedanceGrid();
    const SmithGrid admittance = AdmittanceGridOf(impedance);
    ASSERT_EQ(admittance.circles.size(), impedance.circles.size());
    ASSERT_EQ(admittance.arcs.size(), impedance.arcs.size());
    for (const SmithGridLine& line : admittance.circles) {
        const double g = line.value;
        expectNear(line.arc.centre, {-g / (g + 1), 0});
        expectNear(*line.label, {(1 - g) / (g + 1), 0});
        for (const Complex z : impedancesAlong(line.arc))
            EXPECT_NEAR((1.0 / z).real(), g, 1e-9);
    }
    for (const SmithGridLine& line : admittance.arcs) {
        expectConsistent(line.arc);
        for (const Complex z : impedancesAlong(line.arc))
            EXPECT_NEAR((1.0 / z).imag(), line.value, 1e-9 * std::max(1.0, std::abs(1.0 / z)));
    }
}

// --- Clipping -----------------------------------------------------------

TEST(SmithGeometry, clipping_keeps_the_parts_inside_the_disk_in_the_arc_s_direction)
{
    SmithArc circle;
    circle.centre = {1, 0};
    circle.radius = 1;
    circle.startAngle = kPi / 2;
    circle.span = kPi; // (1, 1) through 0 to (1, -1)
    circle.from = {1, 1};
    circle.to = {1, -1};
    // It meets the unit circle at 1/2 ± j√3/2: the part from 2π/3 to 4π/3.
    std::vector<SmithArc> inside = ClipArcToDisk(circle, 1.0);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_NEAR(inside[0].startAngle, 2 * kPi / 3, kClose);
    EXPECT_NEAR(inside[0].span, 2 * kPi / 3, kClose);
    expectNear(inside[0].from, {0.5, std::sqrt(3.0) / 2});
    expectNear(inside[0].to, {0.5, -std::sqrt(3.0) / 2});
    // Clockwise, the same part the other way.
    std::swap(circle.from, circle.to);
    circle.startAngle = -kPi / 2;
    circle.span = -kPi;
    inside = ClipArcToDisk(circle, 1.0);
    ASSERT_EQ(inside.size(), 1u);
    expectNear(inside[0].from, {0.5, -std::sqrt(3.0) / 2});
    EXPECT_NEAR(inside[0].span, -2 * kPi / 3, kClose);

    // Centre 1.5j, radius 1.5 against the unit disk: they meet at ±√8/3 + j/3,
    // seen from the centre at -0.8911 and -2.2505 rad. An arc from the origin
    // nearly all the way round leaves the disk and comes back: two pieces.
    SmithArc round;
    round.centre = {0, 1.5};
    round.radius = 1.5;
    round.startAngle = -kPi / 2;
    round.span = 2 * kPi - 0.2;
    round.from = {0, 0};
    round.to = round.centre + std::polar(1.5, -kPi / 2 - 0.2);
    const double a = std::atan2(-7.0 / 6.0, std::sqrt(8.0) / 3.0);
    const double b = std::atan2(-7.0 / 6.0, -std::sqrt(8.0) / 3.0);
    inside = ClipArcToDisk(round, 1.0);
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_NEAR(inside[0].startAngle, -kPi / 2, kClose);
    EXPECT_NEAR(inside[0].span, a + kPi / 2, kClose);
    EXPECT_NEAR(inside[1].startAngle, b, kClose);
    EXPECT_NEAR(inside[1].span, -kPi / 2 - 0.2 - b, kClose);
    expectNear(inside[1].to, round.to);

    // Wholly inside, wholly outside, a segment.
    EXPECT_EQ(ClipArcToDisk(round, 5.0).size(), 1u);
    SmithArc rim;
    rim.radius = 1;
    rim.span = 2 * kPi;
    rim.from = rim.to = {1, 0};
    EXPECT_TRUE(ClipArcToDisk(rim, 0.5).empty());
    SmithArc segment;
    segment.straight = true;
    segment.from = {-2, 0};
    segment.to = {2, 0};
    inside = ClipArcToDisk(segment, 1.0);
    ASSERT_EQ(inside.size(), 1u);
    expectNear(inside[0].from, {-1, 0});
    expectNear(inside[0].to, {1, 0});
}

// --- Circles and their sides --------------------------------------------

SmithArc arcOn(Complex centre, double radius, double start, double span)
{
    SmithArc arc;
    arc.centre = centre;
    arc.radius = radius;
    arc.startAngle = start;
    arc.span = span;
    arc.from = centre + std::polar(radius, start);
    arc.to = centre + std::polar(radius, start + span);
    return arc;
}

SmithArc segment(Complex from, Complex to)
{
    SmithArc arc;
    arc.straight = true;
    arc.from = from;
    arc.to = to;
    return arc;
}

double lengthOf(const SmithArc& arc)
{
    return arc.straight ? std::abs(arc.to - arc.from) : std::fabs(arc.span) * arc.radius;
}

// Where p lies against the side's circle: <= 0 on it or inside, > 0 beyond.
double beyond(Complex p, const SmithCircleSide& side)
{
    return std::abs(p - side.centre) - side.radius;
}

struct SideCase
{
    const char* name;
    SmithArc arc;
    SmithCircleSide circle; // its side is set by the test
    std::size_t insideParts;
    std::size_t outsideParts;
};

// Centre 1, radius 1 meets the unit circle at 1/2 ± j√3/2, a third of its
// turn inside. A circle far larger than the chart, centre 10^6 + 1/2 and
// radius 10^6, is nearly the line Re(Γ) = 1/2.
const SideCase kSides[] = {
    {"crossing_counter_clockwise", arcOn({1, 0}, 1, kPi / 2, kPi), {{0, 0}, 1}, 1, 2},
    {"crossing_clockwise", arcOn({1, 0}, 1, -kPi / 2, -kPi), {{0, 0}, 1}, 1, 2},
    {"whole_circle_crossing", WholeCircle({1, 0}, 1), {{0, 0}, 1}, 1, 1},
    {"whole_circle_inside", WholeCircle({0.2, 0.1}, 0.3), {{0, 0}, 1}, 1, 0},
    {"whole_circle_round_the_other", WholeCircle({0.2, 0.1}, 3), {{0, 0}, 1}, 0, 1},
    {"whole_circle_apart", WholeCircle({3, 0}, 1), {{0, 0}, 1}, 0, 1},
    {"a_huge_circle_through_the_view", WholeCircle({1e6 + 0.5, 0}, 1e6), {{0, 0}, 1}, 1, 1},
    {"the_view_against_a_huge_circle", WholeCircle({0, 0}, 1), {{1e6 + 0.5, 0}, 1e6}, 1, 1},
    // From Γ = 0 nearly all the way round, both ends within the side's circle.
    {"an_off_centre_side", arcOn({0, 1.5}, 1.5, -kPi / 2, 2 * kPi - 0.2), {{0.5, 0.5}, 1}, 2, 1},
    {"a_segment_through", segment({-2, 0}, {2, 0}), {{0, 0}, 1}, 1, 2},
    {"a_segment_from_inside", segment({0.5, 0}, {2, 1}), {{0, 0}, 1}, 1, 1},
};

class CircleSides : public testing::TestWithParam<SideCase>
{
};

// Every part lies on the arc and on the kept side, each of its ends is an
// end of the arc or on the side's circle, and the two sides share the arc
// out between them.
TEST_P(CircleSides, keep_the_parts_of_the_arc_on_the_side_asked)
{
    const SideCase& c = GetParam();
    double kept = 0;
    for (const SmithSide side : {SmithSide::Inside, SmithSide::Outside}) {
        SmithCircleSide keep = c.circle;
        keep.side = side;
        const bool inside = side == SmithSide::Inside;
        SCOPED_TRACE(inside ? "inside" : "outside");
        const std::vector<SmithArc> parts = ClipArcToSide(c.arc, keep);
        EXPECT_EQ(parts.size(), inside ? c.insideParts : c.outsideParts);
        const double tolerance = 1e-9 * std::max(1.0, keep.radius);
        for (const SmithArc& part : parts) {
            expectConsistent(part);
            EXPECT_EQ(part.straight, c.arc.straight);
            if (!part.straight) {
                expectNear(part.centre, c.arc.centre);
                EXPECT_EQ(part.radius, c.arc.radius);
                EXPECT_EQ(part.span > 0, c.arc.span > 0); // its direction
            }
            for (int k = 0; k <= 32; ++k) {
                const Complex p = PointOnArc(part, k / 32.0);
                if (part.straight) {
                    const Complex along = (p - c.arc.from) / (c.arc.to - c.arc.from);
                    EXPECT_NEAR(along.imag(), 0, 1e-12);
                } else {
                    EXPECT_NEAR(std::abs(p - c.arc.centre), c.arc.radius,
                                1e-9 * std::max(1.0, c.arc.radius));
                }
                if (inside)
                    EXPECT_LE(beyond(p, keep), tolerance);
                else
                    EXPECT_GE(beyond(p, keep), -tolerance);
            }
            for (const Complex end : {part.from, part.to}) {
                const bool own =
                    std::abs(end - c.arc.from) < 1e-12 || std::abs(end - c.arc.to) < 1e-12;
                EXPECT_TRUE(own || std::fabs(beyond(end, keep)) < tolerance)
                    << end.real() << " " << end.imag();
            }
            kept += lengthOf(part);
        }
    }
    EXPECT_NEAR(kept, lengthOf(c.arc), 1e-9 * std::max(1.0, lengthOf(c.arc)));
}

INSTANTIATE_TEST_SUITE_P(SmithGeometry, CircleSides, testing::ValuesIn(kSides),
                         [](const testing::TestParamInfo<SideCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(SmithGeometry, a_circle_in_the_view_is_drawn_whole_or_where_it_lies_in_it)
{
    // Centre 1, radius 1: in the unit disk the third of its turn from 2π/3.
    std::vector<SmithArc> drawn = ClipCircleToDisk({1, 0}, 1, 1);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].startAngle, 2 * kPi / 3, kClose);
    EXPECT_NEAR(drawn[0].span, 2 * kPi / 3, kClose);
    expectNear(drawn[0].from, {0.5, std::sqrt(3.0) / 2});
    expectNear(drawn[0].to, {0.5, -std::sqrt(3.0) / 2});

    drawn = ClipCircleToDisk({0.5, 0}, 0.25, 1);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].span, 2 * kPi, kClose);

    // A stability circle can be huge: its ends are on the border to the last
    // digits that matter, near the line Re(Γ) = 1/2 that it nearly is.
    drawn = ClipCircleToDisk({1e6 + 0.5, 0}, 1e6, 1);
    ASSERT_EQ(drawn.size(), 1u);
    for (const Complex end : {drawn[0].from, drawn[0].to}) {
        EXPECT_NEAR(std::abs(end), 1, 1e-9);
        EXPECT_NEAR(std::abs(end - Complex(1e6 + 0.5, 0)), 1e6, 1e-9);
        EXPECT_NEAR(end.real(), 0.5, 1e-6);
    }

    EXPECT_TRUE(ClipCircleToDisk({0, 0}, 5, 3).empty()); // round the view
    EXPECT_TRUE(ClipCircleToDisk({5, 0}, 1, 3).empty()); // beyond it
    EXPECT_TRUE(ClipCircleToDisk({kNaN, 0}, 1, 3).empty());
    EXPECT_TRUE(ClipCircleToDisk({0, 0}, kInf, 3).empty());
    EXPECT_TRUE(ClipCircleToDisk({0, 0}, -1, 3).empty());

    // A gain circle, centre 0.5 and radius 0.3, kept outside a stability
    // circle, centre 1 and radius 0.6: they meet where |Γ - 0.5|² = 0.09 and
    // |Γ - 1|² = 0.36, whose difference gives Re(Γ) = 0.48; the kept part is
    // the one through Γ = 0.2.
    const SmithCircleSide stable{{1, 0}, 0.6, SmithSide::Outside};
    const std::vector<SmithArc> gain = KeepArcsOnSide(ClipCircleToDisk({0.5, 0}, 0.3, 1), stable);
    ASSERT_EQ(gain.size(), 1u);
    for (const Complex end : {gain[0].from, gain[0].to}) {
        EXPECT_NEAR(end.real(), 0.48, 1e-12);
        EXPECT_NEAR(std::abs(end - Complex(1, 0)), 0.6, 1e-12);
        EXPECT_NEAR(std::abs(end - Complex(0.5, 0)), 0.3, 1e-12);
    }
    expectNear(PointOnArc(gain[0], 0.5), {0.2, 0}, 1e-12);
}

// The area of a region given as loops of arcs, by the shoelace on points
// close together: counter-clockwise counts, clockwise takes away.
double areaOf(const std::vector<std::vector<SmithArc>>& loops)
{
    double area = 0;
    for (const std::vector<SmithArc>& loop : loops) {
        std::vector<Complex> points;
        for (const SmithArc& arc : loop)
            for (int k = 0; k < 20000; ++k)
                points.push_back(PointOnArc(arc, k / 20000.0));
        for (std::size_t k = 0; k < points.size(); ++k) {
            const Complex a = points[k];
            const Complex b = points[(k + 1) % points.size()];
            area += 0.5 * (a.real() * b.imag() - b.real() * a.imag());
        }
    }
    return area;
}

// The area two circles have in common (radii r and R, centres d apart).
double lensArea(double r, double R, double d)
{
    if (d >= r + R)
        return 0;
    if (d <= std::fabs(R - r))
        return kPi * std::min(r, R) * std::min(r, R);
    return r * r * std::acos((d * d + r * r - R * R) / (2 * d * r)) +
           R * R * std::acos((d * d + R * R - r * r) / (2 * d * R)) -
           0.5 * std::sqrt((-d + r + R) * (d + r - R) * (d - r + R) * (d + r + R));
}

struct ShadeCase
{
    const char* name;
    Complex centre;
    double radius;
    std::size_t insideLoops;
    std::size_t outsideLoops;
};

const ShadeCase kShades[] = {
    {"crossing", {1, 0.5}, 0.8, 1, 1},
    {"inside_the_view", {0.3, -0.2}, 0.4, 1, 2}, // outside it: the view with a hole
    {"round_the_view", {0.2, 0}, 3, 1, 0},
    {"apart_from_the_view", {4, 0}, 1, 0, 1},
    {"larger_than_the_view_across_it", {0, 2}, 2.5, 1, 1},
};

class ShadedSides : public testing::TestWithParam<ShadeCase>
{
};

// The loops close, each arc ending where the next begins, and hold the
// area the two circles have in common, or the view's less it.
TEST_P(ShadedSides, hold_the_part_of_the_view_on_that_side)
{
    const ShadeCase& c = GetParam();
    const double view = 1.5;
    const double common = lensArea(c.radius, view, std::abs(c.centre));
    for (const SmithSide side : {SmithSide::Inside, SmithSide::Outside}) {
        const bool inside = side == SmithSide::Inside;
        SCOPED_TRACE(inside ? "inside" : "outside");
        const std::vector<std::vector<SmithArc>> loops =
            SideInDisk({c.centre, c.radius, side}, view);
        EXPECT_EQ(loops.size(), inside ? c.insideLoops : c.outsideLoops);
        for (const std::vector<SmithArc>& loop : loops) {
            for (std::size_t k = 0; k < loop.size(); ++k)
                expectNear(loop[k].to, loop[(k + 1) % loop.size()].from, 1e-12);
        }
        EXPECT_NEAR(areaOf(loops), inside ? common : kPi * view * view - common, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(SmithGeometry, ShadedSides, testing::ValuesIn(kShades),
                         [](const testing::TestParamInfo<ShadeCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(SmithGeometry, a_huge_circle_shades_the_view_on_its_side_of_the_line_it_nearly_is)
{
    // Centre 10^6 + 1/2, radius 10^6: nearly the line Re(Γ) = 1/2, which
    // cuts from the unit disk the segment of area π/3 - √3/4.
    const double segmentArea = kPi / 3 - std::sqrt(3.0) / 4;
    const std::vector<std::vector<SmithArc>> right =
        SideInDisk({{1e6 + 0.5, 0}, 1e6, SmithSide::Inside}, 1);
    const std::vector<std::vector<SmithArc>> left =
        SideInDisk({{1e6 + 0.5, 0}, 1e6, SmithSide::Outside}, 1);
    EXPECT_NEAR(areaOf(right), segmentArea, 1e-6);
    EXPECT_NEAR(areaOf(left), kPi - segmentArea, 1e-6);
    EXPECT_TRUE(SideInDisk({{0, 0}, 0, SmithSide::Inside}, 1).empty());
    EXPECT_TRUE(SideInDisk({{kNaN, 0}, 1, SmithSide::Outside}, 1).empty());
}

// --- Zout(X) --------------------------------------------------------------

TEST(OutputImpedance, is_z22_less_the_feedback_over_the_generator_loop)
{
    const std::array<Complex, 4> z{Complex(10, 5), Complex(2, 1), Complex(40, -20),
                                   Complex(60, 10)};
    // z11 + j5 = 10 + 10j; z12 z21 = 100; 100 / (10 + 10j) = 5 - 5j.
    expectNear(OutputImpedance(z, 5), {55, 15});
    // z11 + jX = 0 only with Re(z11) = 0: infinite, which a chart puts at Γ = 1.
    const std::array<Complex, 4> lossless{Complex(0, 20), z[1], z[2], z[3]};
    const Complex open = OutputImpedance(lossless, -20);
    EXPECT_TRUE(std::isinf(open.real()));
    expectNear(*ReflectionOfImpedance(open, 50), {1, 0});
    // No feedback: Zout is z22 whatever X.
    const std::array<Complex, 4> one_way{z[0], Complex(0, 0), z[2], z[3]};
    expectNear(OutputImpedance(one_way, -10), z[3]);
}

TEST(OutputImpedance, curve_covers_the_sweep_in_order_and_traces_one_circle)
{
    // The window's start-up two-port.
    const std::array<Complex, 4> z{Complex(8.71, 19.06), Complex(2.95, 6.82), Complex(130.7, 734),
                                   Complex(80, -5.19)};
    const std::vector<OutputImpedanceSample> curve = OutputImpedanceCurve(z, 190.6, -190.6, 400);
    ASSERT_GE(curve.size(), 400u);
    EXPECT_EQ(curve.front().reactance, -190.6);
    EXPECT_EQ(curve.back().reactance, 190.6);
    for (std::size_t k = 1; k < curve.size(); ++k)
        EXPECT_LT(curve[k - 1].reactance, curve[k].reactance);
    // Zout(X) is a Möbius map of the real line, so its Γ lie on one circle:
    // the one through the ends and the middle.
    const auto gamma = [](const OutputImpedanceSample& s) {
        return *ReflectionOfImpedance(s.impedance, 50);
    };
    const Complex a = gamma(curve.front());
    const Complex b = gamma(curve[curve.size() / 2]);
    const Complex c = gamma(curve.back());
    const Complex ab = b - a;
    const Complex ac = c - a;
    const double d = 2 * (ab.real() * ac.imag() - ab.imag() * ac.real());
    const Complex centre = a + Complex(ac.imag() * std::norm(ab) - ab.imag() * std::norm(ac),
                                       ab.real() * std::norm(ac) - ac.real() * std::norm(ab)) /
                                   d;
    const double radius = std::abs(a - centre);
    for (const OutputImpedanceSample& s : curve)
        EXPECT_NEAR(std::abs(gamma(s) - centre), radius, 1e-9);
    // Near X = -Im(z11), where Zout turns fastest, no two samples are far apart.
    double widest = 0;
    for (std::size_t k = 1; k < curve.size(); ++k)
        widest = std::max(widest, std::abs(gamma(curve[k]) - gamma(curve[k - 1])));
    EXPECT_LT(widest, 2 * std::numbers::pi * radius / 50);
}

} // namespace
