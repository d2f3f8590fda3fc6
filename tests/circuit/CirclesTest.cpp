// SPDX-License-Identifier: GPL-3.0-or-later
#include "Circles.h"

#include "AmplifierCases.h"
#include "Noise.h"
#include "Scattering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace amplifier_cases;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Points of a boundary: around a circle, or along a line about its foot.
std::vector<Complex> pointsOf(const GammaBoundary& b, int count = 16)
{
    std::vector<Complex> points;
    for (int i = 0; i < count; ++i) {
        const double t = 2 * std::numbers::pi * (i + 0.5) / count;
        if (b.shape == BoundaryShape::Circle)
            points.push_back(b.centre + std::polar(b.radius, t));
        else if (b.shape == BoundaryShape::Line)
            points.push_back(b.normal * Complex(b.offset, 3 * std::tan(t / 2 - 0.25)));
    }
    return points;
}

// |Γin| for a load Γ, and |Γout| for a source Γ, from the analysis's Zi and Zout.
double inputMagnitude(const AmplifierCase& c, Complex gammaL)
{
    return std::abs(ReflectionOf(Analyze(c.z, 1.0, c.r0, ImpedanceOf(gammaL, c.r0)).zi, c.r0));
}

double outputMagnitude(const AmplifierCase& c, Complex gammaS)
{
    return std::abs(ReflectionOf(Analyze(c.z, 1.0, ImpedanceOf(gammaS, c.r0), c.r0).zout, c.r0));
}

class StabilityCircles : public testing::TestWithParam<AmplifierCase>
{
};

// On the boundary |Γin| = 1 (|Γout| = 1); over a grid of Γ out to |Γ| = 2,
// the stated side is exactly where |Γin| < 1 (|Γout| < 1), and it holds the
// chart's centre when |S11| < 1 (|S22| < 1).
TEST_P(StabilityCircles, the_boundary_has_unit_reflection_and_the_stable_side_is_where_it_is_below)
{
    const AmplifierCase& c = GetParam();
    const SMatrix s = ScatteringOfZ(c.z, c.r0).value();
    struct Side
    {
        const char* name;
        StabilityCircle circle;
        double (*magnitude)(const AmplifierCase&, Complex);
        double centreReflection;
    };
    for (const Side& side :
         {Side{"load", LoadStabilityCircle(s), inputMagnitude, std::abs(s[0])},
          Side{"source", SourceStabilityCircle(s), outputMagnitude, std::abs(s[3])}}) {
        const StabilityCircle& circle = side.circle;
        // A circle's points are known to its centre's rounding, which Γin
        // magnifies as 1/r on a small one: those are left to the grid, and
        // so are points beyond the largest view, |Γ| = 3.
        if (circle.boundary.radius > 1e-6 || circle.boundary.shape == BoundaryShape::Line) {
            for (const Complex gamma : pointsOf(circle.boundary)) {
                if (std::abs(gamma) >= 3.0)
                    continue;
                EXPECT_NEAR(side.magnitude(c, gamma), 1.0, 1e-9) << side.name << " at " << gamma;
            }
        }
        for (double re = -1.95; re < 2.0; re += 0.1) {
            for (double im = -1.95; im < 2.0; im += 0.1) {
                const Complex gamma(re, im);
                const double m = side.magnitude(c, gamma);
                if (std::fabs(m - 1.0) < 1e-9)
                    continue;
                EXPECT_EQ(IsOnStableSide(circle, gamma), m < 1.0)
                    << side.name << " at " << gamma << ": |Γ| = " << m;
            }
        }
        EXPECT_EQ(IsOnStableSide(circle, 0.0), side.centreReflection < 1.0) << side.name;
    }
}

std::vector<AmplifierCase> allCases()
{
    std::vector<AmplifierCase> cases = StableCases();
    for (AmplifierCase& c : UnstableCases())
        cases.push_back(std::move(c));
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, StabilityCircles, testing::ValuesIn(allCases()), caseName);

// S11 = 0, S12 = 0.5, S21 = 1, S22 = 0.5: |S22|² = |Δ|² = 1/4, and
// Γin = ΓL / (2 - ΓL), whose modulus is 1 on the line Re ΓL = 1.
// Γout = (1 + ΓS) / 2: 1 on the circle about -1 of radius 2.
TEST(StabilityCircle, with_s22_squared_equal_to_delta_squared_the_load_boundary_is_a_line)
{
    const SMatrix s{{{0, 0}, {0.5, 0}, {1, 0}, {0.5, 0}}};
    const StabilityCircle load = LoadStabilityCircle(s);
    ASSERT_EQ(load.boundary.shape, BoundaryShape::Line);
    EXPECT_EQ(load.boundary.normal, Complex(1, 0));
    EXPECT_DOUBLE_EQ(load.boundary.offset, 1.0);
    EXPECT_EQ(load.stableSide, StableSide::Inside);
    EXPECT_TRUE(IsOnStableSide(load, {0.99, 5}));
    EXPECT_FALSE(IsOnStableSide(load, {1.01, -5}));
    EXPECT_NEAR(std::abs(InputReflection(s, {1, 7})), 1.0, 1e-15);

    const StabilityCircle source = SourceStabilityCircle(s);
    ASSERT_EQ(source.boundary.shape, BoundaryShape::Circle);
    EXPECT_DOUBLE_EQ(source.boundary.centre.real(), -1.0);
    EXPECT_DOUBLE_EQ(source.boundary.centre.imag(), 0.0);
    EXPECT_DOUBLE_EQ(source.boundary.radius, 2.0);
    EXPECT_EQ(source.stableSide, StableSide::Inside);

    // |S22|² - |Δ|² of one rounding is still the line, not a circle of
    // radius 1e16.
    SMatrix rounded = s;
    rounded[3] = std::nextafter(0.5, 1.0);
    const StabilityCircle nearLine = LoadStabilityCircle(rounded);
    ASSERT_EQ(nearLine.boundary.shape, BoundaryShape::Line);
    EXPECT_NEAR(nearLine.boundary.offset, 1.0, 1e-15);

    // A circle of radius 5e8 (S22 moved by 1e-9) is its line too: within
    // the view |Γin| = 1 on it to 1e-6, and the chart's centre stable.
    SMatrix moved = s;
    moved[3] = 0.5 + 1e-9;
    const StabilityCircle huge = LoadStabilityCircle(moved);
    ASSERT_EQ(huge.boundary.shape, BoundaryShape::Line);
    for (const double y : {-3.0, 0.0, 3.0}) {
        const Complex on =
            huge.boundary.normal * huge.boundary.offset + Complex(0, 1) * huge.boundary.normal * y;
        EXPECT_NEAR(std::abs(InputReflection(moved, on)), 1.0, 1e-6) << y;
    }
    EXPECT_TRUE(IsOnStableSide(huge, {0, 0}));
}

// No feedback and S22 = 0 (or |S11| = 1): no boundary at all, and the whole
// plane is stable or none of it.
TEST(StabilityCircle, without_feedback_or_output_reflection_there_is_no_boundary)
{
    const StabilityCircle stable = LoadStabilityCircle({{{0.5, 0.2}, {0, 0}, {3, 0}, {0, 0}}});
    EXPECT_EQ(stable.boundary.shape, BoundaryShape::None);
    EXPECT_EQ(stable.stableSide, StableSide::Everywhere);
    EXPECT_TRUE(IsOnStableSide(stable, {5, -3}));
    const StabilityCircle unstable = LoadStabilityCircle({{{1.5, 0}, {0, 0}, {3, 0}, {0, 0}}});
    EXPECT_EQ(unstable.boundary.shape, BoundaryShape::None);
    EXPECT_EQ(unstable.stableSide, StableSide::Nowhere);
    EXPECT_FALSE(IsOnStableSide(unstable, 0.0));
}

// GA of a source ΓS: the load power with the load conjugate to Zout over
// the available power E² / (4 Re ZS). GP of a load ΓL: the load power with
// the generator conjugate to Zi, over the input power E² / (4 Re Zi).
double availableGainOf(const AmplifierCase& c, Complex gammaS)
{
    const Complex zs = ImpedanceOf(gammaS, c.r0);
    const Complex zout = Analyze(c.z, 1.0, zs, c.r0).zout;
    if (!(zout.real() > 0.0))
        return kNaN;
    return Analyze(c.z, 1.0, zs, std::conj(zout)).power * 4.0 * zs.real();
}

double operatingGainOf(const AmplifierCase& c, Complex gammaL)
{
    const Complex zl = ImpedanceOf(gammaL, c.r0);
    const Complex zi = Analyze(c.z, 1.0, c.r0, zl).zi;
    if (!(zi.real() > 0.0))
        return kNaN;
    return Analyze(c.z, 1.0, std::conj(zi), zl).power * 4.0 * zi.real();
}

class GainCircles : public testing::TestWithParam<AmplifierCase>
{
};

// A passive point of a gain circle has that gain in the analysis; above
// MAG no passive point has, and at MAG the circle shrinks to the match.
TEST_P(GainCircles, each_passive_point_has_the_circles_gain_in_the_analysis)
{
    const AmplifierCase& c = GetParam();
    const SMatrix s = ScatteringOfZ(c.z, c.r0).value();
    const Stability st = StabilityOf(s);
    const double best = MaximumGainOf(s, st).decibels;
    ASSERT_TRUE(std::isfinite(best));
    struct Kind
    {
        const char* name;
        GammaBoundary (*circle)(const SMatrix&, double);
        double (*gain)(const AmplifierCase&, Complex);
    };
    for (const Kind& kind : {Kind{"GA", AvailableGainCircle, availableGainOf},
                             Kind{"GP", OperatingGainCircle, operatingGainOf}}) {
        for (const double below : {0.5, 3.0, 10.0}) {
            const double decibels = best - below;
            const GammaBoundary b = kind.circle(s, decibels);
            ASSERT_EQ(b.shape, BoundaryShape::Circle) << kind.name << " " << decibels << " dB";
            int checked = 0;
            for (const Complex gamma : pointsOf(b)) {
                const double g = kind.gain(c, gamma);
                if (std::abs(gamma) >= 1.0 || std::isnan(g))
                    continue;
                EXPECT_NEAR(10 * std::log10(g), decibels, 1e-9) << kind.name << " at " << gamma;
                ++checked;
            }
            // Every passive Γ is a design there: some points are checked.
            if (st.unconditionallyStable) {
                EXPECT_GT(checked, 0) << kind.name << " " << decibels << " dB";
            }
        }
        if (st.unconditionallyStable) {
            // Above MAG no passive Γ has the gain: no circle, or one wholly
            // beyond the rim (past the radicand's second root).
            for (const double above : {0.001, 0.1, 3.0}) {
                const GammaBoundary b = kind.circle(s, best + above);
                if (b.shape != BoundaryShape::None) {
                    ASSERT_EQ(b.shape, BoundaryShape::Circle);
                    EXPECT_GE(std::abs(b.centre) - b.radius, 1.0) << kind.name << " " << above;
                }
            }
            const GammaBoundary atBest = kind.circle(s, best);
            const ConjugateMatch match = SimultaneousMatch(s, st).value();
            ASSERT_EQ(atBest.shape, BoundaryShape::Circle) << kind.name;
            EXPECT_LT(atBest.radius, 1e-6) << kind.name;
            EXPECT_LT(std::abs(atBest.centre -
                               (kind.circle == AvailableGainCircle ? match.gammaS : match.gammaL)),
                      1e-6)
                << kind.name;
        }
    }
}

std::vector<AmplifierCase> gainCases()
{
    std::vector<AmplifierCase> cases = StableCases();
    cases.push_back(CaseNamed("bipolar_500mhz"));
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, GainCircles, testing::ValuesIn(gainCases()), caseName);

// S11 = 0 and |Δ| = 1/2: at GA = 4 (g = 4), 1 + g (|S11|² - |Δ|²) = 0 and
// the circle is the line Re ΓS = 1, where GA = -t² / (-t²/4) = 4.
TEST(GainCircle, where_its_denominator_vanishes_the_circle_is_a_line)
{
    const SMatrix s{{{0, 0}, {0.5, 0}, {1, 0}, {0.5, 0}}};
    const GammaBoundary b = AvailableGainCircle(s, 10 * std::log10(4.0));
    ASSERT_EQ(b.shape, BoundaryShape::Line);
    EXPECT_NEAR(std::abs(b.normal - 1.0), 0.0, 1e-15);
    EXPECT_NEAR(b.offset, 1.0, 1e-15);
    for (const double t : {-3.0, 0.5, 2.0})
        EXPECT_NEAR(AvailableGain(s, {1, t}), 4.0, 1e-14);
}

TEST(GainCircle, there_is_none_without_transmission_or_for_a_gain_that_is_not_finite)
{
    const SMatrix s = ScatteringOfZ(CaseNamed("fet_4ghz").z, 50.0).value();
    EXPECT_EQ(AvailableGainCircle({{{0.5, 0}, {0.1, 0}, {0, 0}, {0.5, 0}}}, 0.0).shape,
              BoundaryShape::None);
    EXPECT_EQ(OperatingGainCircle(s, kNaN).shape, BoundaryShape::None);
    EXPECT_EQ(AvailableGainCircle(s, std::numeric_limits<double>::infinity()).shape,
              BoundaryShape::None);
}

struct NoiseCase
{
    const char* name;
    NoiseParameters noise;
    double r0;
};

class NoiseCircles : public testing::TestWithParam<NoiseCase>
{
};

// The noise factor in the admittance form, independent of the Γ one:
// F = Fmin + Rn / Gs |Ys - Yopt|².
double admittanceNoiseFactor(const NoiseCase& c, Complex gammaS)
{
    const Complex ys = 1.0 / ImpedanceOf(gammaS, c.r0);
    const Complex yopt = 1.0 / ImpedanceOf(c.noise.gammaOpt, c.r0);
    return std::pow(10.0, c.noise.nfMinDb / 10) + c.noise.rnOhm / ys.real() * std::norm(ys - yopt);
}

TEST_P(NoiseCircles, each_point_of_a_noise_circle_has_its_figure)
{
    const NoiseCase& c = GetParam();
    for (const double above : {0.0, 0.25, 1.0, 3.0}) {
        const double figure = c.noise.nfMinDb + above;
        const GammaBoundary b = NoiseCircle(c.noise, c.r0, figure);
        ASSERT_EQ(b.shape, BoundaryShape::Circle) << figure;
        EXPECT_LT(b.radius + std::abs(b.centre), 1.0); // a circle of passive sources
        if (above == 0.0) {
            EXPECT_EQ(b.radius, 0.0);
            EXPECT_EQ(b.centre, c.noise.gammaOpt);
        }
        for (const Complex gamma : pointsOf(b, 8)) {
            EXPECT_NEAR(admittanceNoiseFactor(c, gamma) / std::pow(10.0, figure / 10), 1.0, 1e-12)
                << figure << " dB at " << gamma;
            EXPECT_NEAR(NoiseFigureDecibels(c.noise, c.r0, gamma).value(), figure, 1e-12);
        }
    }
    EXPECT_EQ(NoiseCircle(c.noise, c.r0, c.noise.nfMinDb - 0.01).shape, BoundaryShape::None);
}

TEST_P(NoiseCircles, the_figure_of_any_source_is_the_admittance_forms)
{
    const NoiseCase& c = GetParam();
    for (const Complex gamma : {Complex(0, 0), polar(0.3, 45), polar(0.8, -100), polar(0.95, 170)})
        EXPECT_NEAR(NoiseFigureDecibels(c.noise, c.r0, gamma).value(),
                    10 * std::log10(admittanceNoiseFactor(c, gamma)), 1e-12)
            << gamma;
    // A source without resistance, or a negative one, has no figure.
    EXPECT_FALSE(NoiseFigureDecibels(c.noise, c.r0, {0, 1}).has_value());
    EXPECT_FALSE(NoiseFigureDecibels(c.noise, c.r0, {1.2, 0}).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoiseCircles,
    testing::Values(NoiseCase{"fet", {0.5, polar(0.5, 130), 20.0}, 50.0},
                    NoiseCase{"optimum_at_the_centre", {1.2, 0.0, 8.0}, 50.0},
                    NoiseCase{"reference_75_ohm", {2.0, polar(0.3, -60), 30.0}, 75.0}),
    [](const testing::TestParamInfo<NoiseCase>& row) { return std::string(row.param.name); });

TEST(Noise, parameters_that_describe_no_noise_give_no_figure_and_no_circle)
{
    const NoiseParameters good{0.5, polar(0.5, 130), 20.0};
    for (const auto& [noise, r0] : {std::pair{NoiseParameters{kNaN, 0.0, 20.0}, 50.0},
                                    std::pair{NoiseParameters{0.5, 1.0, 20.0}, 50.0},
                                    std::pair{NoiseParameters{0.5, 0.0, -1.0}, 50.0},
                                    std::pair{good, 0.0}, std::pair{good, kNaN}}) {
        EXPECT_FALSE(AreValidNoiseParameters(noise, r0));
        EXPECT_FALSE(NoiseFigureDecibels(noise, r0, 0.0).has_value());
        EXPECT_EQ(NoiseCircle(noise, r0, 3.0).shape, BoundaryShape::None);
    }
    EXPECT_EQ(NoiseCircle(good, 50.0, kNaN).shape, BoundaryShape::None);
}

} // namespace
