// SPDX-License-Identifier: GPL-3.0-or-later
#include "Matching.h"

#include "Analysis.h"
#include "ArithmeticFault.h"
#include "CircuitState.h"
#include "ExactOptimum.h"
#include "StartUpTwoPort.h"
#include "TwoPortFields.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;

constexpr double kF = 1e9;
constexpr double kR0 = 50.0;

// Relative distance of two impedances, against the larger.
double relativeError(Complex a, Complex b)
{
    return std::abs(a - b) / std::max(std::abs(a), std::abs(b));
}

// The load power for any Ze and ZL, written out independently of the
// analysis: IL = E z21 / ((z11 + Ze)(z22 + ZL) - z12 z21), P = |IL|^2 Re ZL.
double independentPower(const CircuitState& s, Complex ze, Complex zl)
{
    using Wide = std::complex<long double>;
    const Wide z11{s.ReZ11, s.ImZ11}, z12{s.ReZ12, s.ImZ12}, z21{s.ReZ21, s.ImZ21},
        z22{s.ReZ22, s.ImZ22};
    const Wide il =
        static_cast<long double>(s.E) * z21 / ((z11 + Wide(ze)) * (z22 + Wide(zl)) - z12 * z21);
    return static_cast<double>(std::norm(il) * static_cast<long double>(zl.real()));
}

struct LoadCase
{
    const char* name;
    Complex load;
    int shuntFirst; // networks of each orientation
    int seriesFirst;
};

class NetworksOverLoads : public testing::TestWithParam<LoadCase>
{
};

// Each network, rebuilt from its parts' values alone, presents ZL.
TEST_P(NetworksOverLoads, every_network_rebuilt_from_its_parts_presents_the_load)
{
    const LoadCase& c = GetParam();
    const std::vector<MatchingNetwork> networks = LNetworks(c.load, kR0, kF);
    int shuntFirst = 0, seriesFirst = 0;
    for (const MatchingNetwork& n : networks) {
        shuntFirst += n.orientation == NetworkOrientation::ShuntFirst;
        seriesFirst += n.orientation == NetworkOrientation::SeriesFirst;
        const PartSet parts{{}, n.orientation, n.series, n.shunt, kR0};
        EXPECT_TRUE(IsRealizable(n.series) && IsRealizable(n.shunt));
        EXPECT_LT(relativeError(PresentedLoad(parts, kF), c.load), 1e-14)
            << PresentedLoad(parts, kF) << " for " << c.load;
        // The path runs from R0 to ZL, and Q is its steepest point.
        EXPECT_EQ(n.path[0], Complex(kR0, 0.0));
        EXPECT_LT(relativeError(n.path[2], c.load), 1e-14);
        EXPECT_GE(n.q, std::fabs(c.load.imag()) / c.load.real() * (1 - 1e-15));
        const double steepest = std::max(std::fabs(n.path[1].imag()) / n.path[1].real(),
                                         std::fabs(n.path[2].imag()) / n.path[2].real());
        EXPECT_EQ(n.q, steepest);
    }
    // Each network once: no two with the same parts, to rounding.
    const auto same = [](const Part& a, const Part& b) {
        return a.kind == b.kind && std::fabs(a.value - b.value) <= 1e-12 * std::fabs(a.value);
    };
    for (std::size_t i = 0; i < networks.size(); ++i)
        for (std::size_t j = i + 1; j < networks.size(); ++j)
            EXPECT_FALSE(same(networks[i].series, networks[j].series) &&
                         same(networks[i].shunt, networks[j].shunt))
                << i << " and " << j << " for " << c.load;
    if (c.load == Complex(kR0, 0.0)) {
        ASSERT_EQ(networks.size(), 1U);
        EXPECT_EQ(networks[0].orientation, NetworkOrientation::Direct);
        EXPECT_EQ(networks[0].series.kind, PartKind::None);
        EXPECT_EQ(networks[0].shunt.kind, PartKind::None);
        EXPECT_EQ(networks[0].q, 0.0);
    } else {
        EXPECT_EQ(shuntFirst, c.shuntFirst);
        EXPECT_EQ(seriesFirst, c.seriesFirst);
    }
}

// GL = 1/R0 and RL = R0 are double roots: one network, with one part only.
// That part alone is also one root of the other orientation, where it is
// the same network: RL = R0 gives the lone series X = XL under both, GL =
// 1/R0 the lone shunt B = BL. It is listed once, under the orientation
// that starts with it.
INSTANTIATE_TEST_SUITE_P(
    Table, NetworksOverLoads,
    testing::Values(LoadCase{"resistance_above_r0", {200.0, 30.0}, 2, 0},
                    LoadCase{"resistance_below_r0", {10.0, -40.0}, 2, 2},
                    LoadCase{"resistance_equal_to_r0", {50.0, 20.0}, 1, 1},
                    LoadCase{"real_load_above_r0", {100.0, 0.0}, 2, 0},
                    LoadCase{"real_load_below_r0", {20.0, 0.0}, 0, 2},
                    LoadCase{"conductance_equal_to_1_over_r0", {25.0, 25.0}, 1, 1},
                    LoadCase{"load_equal_to_r0", {50.0, 0.0}, 0, 0},
                    LoadCase{"high_q_load", {1.0, 100.0}, 2, 2},
                    LoadCase{"high_q_capacitive_load", {0.5, -300.0}, 2, 2},
                    LoadCase{"large_load", {5e4, -2e3}, 2, 0}),
    [](const testing::TestParamInfo<LoadCase>& row) { return std::string(row.param.name); });

TEST(Networks, a_double_root_leaves_one_part)
{
    const auto shunt = LNetworks({25.0, 25.0}, kR0, kF);
    ASSERT_EQ(shunt.front().orientation, NetworkOrientation::ShuntFirst);
    EXPECT_EQ(shunt.front().series.kind, PartKind::None);
    EXPECT_EQ(shunt.front().shunt.kind, PartKind::Inductor); // B = BL = -0.02 S
    const auto series = LNetworks({50.0, 20.0}, kR0, kF);
    ASSERT_EQ(series.back().orientation, NetworkOrientation::SeriesFirst);
    EXPECT_EQ(series.back().shunt.kind, PartKind::None);
    EXPECT_EQ(series.back().series.kind, PartKind::Inductor); // X = XL = 20 ohm
    EXPECT_DOUBLE_EQ(series.back().series.value, 20.0 / (2 * std::numbers::pi * kF));
}

struct LoneElementCase
{
    const char* name;
    TwoPort twoPort;
    double frequencyHz;
    double r0;
    // The networks expected, in order: orientation, series part, shunt part.
    std::vector<std::array<int, 3>> networks;
};

class LoneElementNetworks : public testing::TestWithParam<LoneElementCase>
{
};

// A two-port whose ZL has RL = R0 or GL = 1/R0 only to within rounding:
// the element that vanishes is no part, and the lone element left is listed
// once, and every network still presents ZL.
TEST_P(LoneElementNetworks, are_listed_once_without_a_part_of_rounding)
{
    const LoneElementCase& c = GetParam();
    const MatchingDesign d = DesignMatching(c.twoPort, c.frequencyHz, c.r0);
    ASSERT_EQ(d.optimum.verdict, OptimumVerdict::Bounded);
    std::vector<std::array<int, 3>> found;
    for (const MatchingNetwork& n : d.networks) {
        found.push_back({static_cast<int>(n.orientation), static_cast<int>(n.series.kind),
                         static_cast<int>(n.shunt.kind)});
        EXPECT_LT(relativeError(PresentedLoad(PartsOf(d, n), c.frequencyHz), d.load), 1e-14);
    }
    EXPECT_EQ(found, c.networks);
    const double omega = 2 * std::numbers::pi * c.frequencyHz;
    for (const MatchingNetwork& n : d.networks) {
        // The lone element is the one ZL asks for: X = XL, or B = Im(1 / ZL).
        if (n.shunt.kind == PartKind::None) {
            EXPECT_DOUBLE_EQ(n.series.value, d.load.imag() / omega);
        }
        if (n.series.kind == PartKind::None) {
            EXPECT_DOUBLE_EQ(n.shunt.value, -1.0 / (omega * (1.0 / d.load).imag()));
        }
    }
}

constexpr int kShuntFirst = static_cast<int>(NetworkOrientation::ShuntFirst);
constexpr int kSeriesFirst = static_cast<int>(NetworkOrientation::SeriesFirst);
constexpr int kNone = static_cast<int>(PartKind::None);
constexpr int kL = static_cast<int>(PartKind::Inductor);
constexpr int kC = static_cast<int>(PartKind::Capacitor);

// No feedback: ZL = conj(z22) = 50 + j61.26 ohm, a 9.750 nH inductor at
// 1 GHz. The start-up z at 1.5 GHz with R0 = |ZL|^2 / RL: GL = 1/R0 to the
// last bit, and X = XL + B R0^2 / (1 + (B R0)^2) cancels to 6e-14 ohm.
INSTANTIATE_TEST_SUITE_P(
    Table, LoneElementNetworks,
    testing::Values(LoneElementCase{"series_inductor_alone",
                                    {1, {{{10, 0}, {0, 0}, {100, 0}, {50, -61.26105674500097}}}},
                                    1e9,
                                    50,
                                    {{kShuntFirst, kC, kL}, {kSeriesFirst, kL, kNone}}},
                    LoneElementCase{"shunt_inductor_alone",
                                    StartUpTwoPort(),
                                    1.5e9,
                                    1858.7841759001915,
                                    {{kShuntFirst, kNone, kL}, {kSeriesFirst, kL, kC}}}),
    [](const testing::TestParamInfo<LoneElementCase>& row) { return std::string(row.param.name); });

struct StabilityCase
{
    const char* name;
    TwoPort twoPort;
    double k;
};

class StabilityFactorOf : public testing::TestWithParam<StabilityCase>
{
};

// K = (2 r11 r22 - Re(z12 z21)) / |z12 z21|, worked by hand.
TEST_P(StabilityFactorOf, follows_the_formula_where_z12_z21_is_zero_too)
{
    const StabilityCase& c = GetParam();
    const double k = StabilityFactor(c.twoPort);
    if (std::isnan(c.k)) {
        EXPECT_TRUE(std::isnan(k)) << k;
    } else if (std::isinf(c.k)) {
        EXPECT_EQ(k, c.k);
    } else {
        EXPECT_NEAR(k, c.k, 1e-15 * std::fabs(c.k)) << k;
    }
}

constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Table, StabilityFactorOf,
    testing::Values(
        // (2 + 2e6) / 2e6
        StabilityCase{"just_above_1", {1, {{{1, 0}, {1, 0}, {-2e6, 0}, {1, 0}}}}, 1.000001},
        // (2 * 2 * 3 - 5) / 5
        StabilityCase{"feedback", {1, {{{2, 9}, {1, 2}, {1, -2}, {3, -4}}}}, 1.4},
        StabilityCase{"no_feedback", {1, {{{10, 5}, {0, 0}, {100, 0}, {50, 0}}}}, kInf},
        StabilityCase{"no_transfer_either_way", {1, {{{10, 5}, {0, 0}, {0, 0}, {50, 0}}}}, kInf},
        StabilityCase{
            "no_feedback_negative_r22", {1, {{{10, 5}, {0, 0}, {100, 0}, {-50, 0}}}}, -kInf},
        StabilityCase{"no_feedback_lossless_port_1",
                      {1, {{{0, 5}, {0, 0}, {100, 0}, {50, 0}}}},
                      std::numeric_limits<double>::quiet_NaN()}),
    [](const testing::TestParamInfo<StabilityCase>& row) { return std::string(row.param.name); });

// A real load: the textbook Q = sqrt(Rhigh / Rlow - 1) and the parts.
TEST(Networks, a_real_load_has_the_textbook_q_and_parts)
{
    const auto networks = LNetworks({200.0, 0.0}, kR0, kF);
    ASSERT_EQ(networks.size(), 2U);
    const double omega = 2 * std::numbers::pi * kF;
    for (const MatchingNetwork& n : networks) {
        EXPECT_DOUBLE_EQ(n.q, std::sqrt(3.0));
        EXPECT_DOUBLE_EQ(std::fabs(n.seriesReactance), kR0 * std::sqrt(3.0));
        EXPECT_DOUBLE_EQ(std::fabs(n.shuntSusceptance), std::sqrt(3.0) / 200.0);
    }
    // +root: a series capacitor and a shunt inductor; -root: the other way round.
    EXPECT_EQ(networks[0].series.kind, PartKind::Capacitor);
    EXPECT_EQ(networks[0].shunt.kind, PartKind::Inductor);
    EXPECT_DOUBLE_EQ(networks[0].series.value, 1.0 / (omega * kR0 * std::sqrt(3.0)));
    EXPECT_EQ(networks[1].series.kind, PartKind::Inductor);
    EXPECT_EQ(networks[1].shunt.kind, PartKind::Capacitor);
    EXPECT_DOUBLE_EQ(networks[1].shunt.value, std::sqrt(3.0) / 200.0 / omega);
}

TEST(Design, the_start_up_two_port_realizes_the_exact_optimum)
{
    CircuitState s;
    SetStartUpTwoPort(s);
    const MatchingDesign d = DesignMatching(TwoPortOf(s), kF, kR0);
    const ExactOptimum o = ComputeExactOptimum(s);
    ASSERT_EQ(d.optimum.verdict, OptimumVerdict::Bounded);
    EXPECT_EQ(d.optimum.reactance, o.reactance);
    EXPECT_EQ(d.optimum.maxPower, o.maxPower);
    // ZL = conj(Zout(X*)) as the analysis finds Zout with Ze = jX*.
    CircuitState a = s;
    a.ReZe = 0;
    a.ImZe = o.reactance;
    a.ReZL = 50;
    a.ImZL = 0;
    AnalyzeCircuit(a);
    EXPECT_LT(relativeError(d.load, {a.ReZout, -a.ImZout}), 1e-13);
    EXPECT_GT(d.load.real(), 0.0);
    // X* = 0.0382 ohm > 0: a series inductor.
    EXPECT_EQ(d.generator.kind, PartKind::Inductor);
    EXPECT_LT(std::fabs(SeriesImpedance(d.generator, kF).imag() / o.reactance - 1), 1e-15);
    EXPECT_EQ(SeriesImpedance(d.generator, kF).real(), 0.0);
    EXPECT_EQ(d.networks.size(), 4U); // RL < R0 and GL < 1/R0: both orientations
    // With the exact parts the analysis gives Pmax, for every network.
    for (const MatchingNetwork& n : d.networks) {
        CircuitState scratch = s;
        const double p = LoadPowerWithParts(scratch, PartsOf(d, n), kF);
        EXPECT_LT(std::fabs(p / o.maxPower - 1), 1e-12) << p;
    }
}

TEST(Design, no_finite_optimum_gives_no_parts)
{
    CircuitState s;
    SetStartUpTwoPort(s);
    s.ImZ12 = -6.82; // K < 1
    const MatchingDesign d = DesignMatching(TwoPortOf(s), kF, kR0);
    EXPECT_EQ(d.optimum.verdict, OptimumVerdict::PotentiallyUnstable);
    EXPECT_TRUE(d.networks.empty());
    EXPECT_EQ(d.generator.kind, PartKind::None);
}

TEST(Design, x_star_zero_is_a_direct_connection_and_its_sign_picks_the_part)
{
    // z12 z21 real and Im z11 = 0: X* = Im(p) / (2 r22) - Im z11 = 0.
    CircuitState s;
    s.E = 1;
    s.ReZ11 = 10;
    s.ReZ12 = 1;
    s.ReZ21 = 20;
    s.ReZ22 = 30;
    EXPECT_EQ(DesignMatching(TwoPortOf(s), kF, kR0).generator.kind, PartKind::None);
    s.ImZ11 = 5; // X* = -5: a capacitor of 1 / (omega 5)
    const Part c = DesignMatching(TwoPortOf(s), kF, kR0).generator;
    EXPECT_EQ(c.kind, PartKind::Capacitor);
    EXPECT_DOUBLE_EQ(c.value, 1.0 / (2 * std::numbers::pi * kF * 5));
}

TEST(Design, parts_beyond_the_double_range_are_not_realizable)
{
    CircuitState s;
    SetStartUpTwoPort(s);
    const MatchingDesign d = DesignMatching(TwoPortOf(s), 1e-320, kR0);
    EXPECT_FALSE(IsRealizable(d.generator)); // L = X / omega overflows
    EXPECT_TRUE(IsRealizable(Part{}));
    EXPECT_FALSE(IsRealizable(Part{PartKind::Capacitor, 0.0}));
    EXPECT_FALSE(IsRealizable(Part{PartKind::Inductor, std::numeric_limits<double>::quiet_NaN()}));
}

// Rounded parts at and away from f: the power is the analysis's, which the
// independent formula confirms, and never above Pmax at f.
TEST(PowerWithParts, rounded_parts_give_the_analysis_power_at_any_frequency)
{
    CircuitState s;
    SetStartUpTwoPort(s);
    const MatchingDesign d = DesignMatching(TwoPortOf(s), kF, kR0);
    for (const PreferredSeries series : kAllPreferredSeries) {
        for (const MatchingNetwork& n : d.networks) {
            const PartSet rounded = RoundedParts(PartsOf(d, n), series);
            for (const double f : {kF, 0.7 * kF, 1.3 * kF}) {
                CircuitState scratch = s;
                const double p = LoadPowerWithParts(scratch, rounded, f);
                const double expected = independentPower(s, SeriesImpedance(rounded.generator, f),
                                                         PresentedLoad(rounded, f));
                EXPECT_LT(std::fabs(p / expected - 1), 1e-12);
                if (f == kF) {
                    EXPECT_LE(p, d.optimum.maxPower * (1 + 1e-12));
                }
            }
        }
    }
}

TEST(PowerWithParts, the_worst_tolerance_corner_lies_below_the_exact_parts)
{
    CircuitState s;
    SetStartUpTwoPort(s);
    const MatchingDesign d = DesignMatching(TwoPortOf(s), kF, kR0);
    const PartSet exact = PartsOf(d, d.networks.front());
    CircuitState scratch = s;
    EXPECT_LT(std::fabs(WorstCaseLoadPower(scratch, exact, kF, 0.0) / d.optimum.maxPower - 1),
              1e-12);
    const double worst = WorstCaseLoadPower(scratch, exact, kF, 0.05);
    EXPECT_LT(worst, d.optimum.maxPower);
    // It is one of the corners, and the lowest: every part at +-5 % checked.
    double lowest = std::numeric_limits<double>::infinity();
    for (const double g : {0.95, 1.05})
        for (const double a : {0.95, 1.05})
            for (const double b : {0.95, 1.05}) {
                PartSet corner = exact;
                corner.generator.value *= g;
                corner.series.value *= a;
                corner.shunt.value *= b;
                lowest = std::min(lowest, LoadPowerWithParts(scratch, corner, kF));
            }
    EXPECT_EQ(worst, lowest);
}

// At 0 Hz a series capacitor is an open and a shunt inductor a short: the
// load then takes nothing, which the power says, rather than NaN.
TEST(PowerWithParts, at_zero_hertz_a_series_capacitor_or_shunt_inductor_leaves_no_power)
{
    CircuitState s;
    SetStartUpTwoPort(s);
    const MatchingDesign d = DesignMatching(TwoPortOf(s), kF, kR0);
    for (const MatchingNetwork& n : d.networks) {
        CircuitState scratch = s;
        const double p = LoadPowerWithParts(scratch, PartsOf(d, n), 0.0);
        if (n.series.kind == PartKind::Capacitor || n.shunt.kind == PartKind::Inductor) {
            EXPECT_EQ(p, 0.0);
        } else {
            EXPECT_TRUE(std::isfinite(p) && p > 0.0) << p;
        }
    }
}

} // namespace
