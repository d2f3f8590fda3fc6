// SPDX-License-Identifier: GPL-3.0-or-later
#include "Scattering.h"

#include "AmplifierCases.h"
#include "CircuitState.h"
#include "ExactOptimum.h"
#include "TwoPortFields.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <string>

namespace {

using namespace amplifier_cases;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

SMatrix scatteringOf(const AmplifierCase& c)
{
    const std::optional<SMatrix> s = ScatteringOfZ(c.z, c.r0);
    EXPECT_TRUE(s.has_value()) << c.name;
    return s.value_or(SMatrix{});
}

// The largest |z|, the scale of a z round trip.
double largest(const ZMatrix& z)
{
    double m = 0.0;
    for (const Complex& v : z)
        m = std::max(m, std::abs(v));
    return m;
}

class StableTwoPorts : public testing::TestWithParam<AmplifierCase>
{
};

// With Ze = ZS and ZL = ZL the analysis reads Zi = conj(ZS) and Zout =
// conj(ZL) (Γin(ΓL) = conj(ΓS), Γout(ΓS) = conj(ΓL)), and the load takes
// the generator's available power E² / (4 Re ZS) times MAG.
TEST_P(StableTwoPorts, the_match_is_conjugate_at_both_ports_in_the_windows_analysis)
{
    const AmplifierCase& c = GetParam();
    const SMatrix s = scatteringOf(c);
    const Stability st = StabilityOf(s);
    ASSERT_TRUE(st.unconditionallyStable) << "mu = " << st.mu;
    EXPECT_GT(st.k, 1.0);
    EXPECT_LT(std::abs(st.delta), 1.0);
    const std::optional<ConjugateMatch> match = SimultaneousMatch(s, st);
    ASSERT_TRUE(match);
    EXPECT_LT(std::abs(match->gammaS), 1.0);
    EXPECT_LT(std::abs(match->gammaL), 1.0);
    const Complex zs = ImpedanceOf(match->gammaS, c.r0);
    const Complex zl = ImpedanceOf(match->gammaL, c.r0);
    const MaximumGain gain = MaximumGainOf(s, st);
    EXPECT_EQ(gain.kind, GainKind::MaximumAvailable);
    EXPECT_TRUE(std::isfinite(gain.ratio) && gain.ratio > 0.0);

    constexpr double e = 2.0;
    const Terminated t = Analyze(c.z, e, zs, zl);
    EXPECT_LT(relativeDistance(t.zi, std::conj(zs)), 1e-12) << t.zi << " against " << zs;
    EXPECT_LT(relativeDistance(t.zout, std::conj(zl)), 1e-12) << t.zout << " against " << zl;
    EXPECT_NEAR(t.power / (e * e / (4.0 * zs.real()) * gain.ratio), 1.0, 1e-12);
}

// ZS and ZL do not depend on R0, and they are the sweep's own optimum:
// Re ZS is the half width R of its Lorentzian and Im ZS is X*.
TEST_P(StableTwoPorts, zs_is_the_sweeps_half_width_and_x_star_at_any_reference)
{
    const AmplifierCase& c = GetParam();
    CircuitState state;
    SetTwoPort(state, {1.0, c.z});
    const ExactOptimum optimum = ComputeExactOptimum(state);
    ASSERT_EQ(optimum.verdict, OptimumVerdict::Bounded);
    const Complex expected{optimum.halfWidth, optimum.reactance};

    // K - 1 from S in doubles carries an absolute rounding near 1e-16, and
    // Re ZS, which goes as sqrt(K - 1), its relative part of it.
    const double k = optimum.hasRollettK ? optimum.rollettK : kInf;
    const double tolerance = 1e-12 + 1e-17 / (k - 1.0);
    std::optional<Complex> firstLoad;
    for (const double r0 : {c.r0, 3.0 * c.r0}) {
        const SMatrix s = ScatteringOfZ(c.z, r0).value();
        const ConjugateMatch match = SimultaneousMatch(s, StabilityOf(s)).value();
        const Complex zs = ImpedanceOf(match.gammaS, r0);
        const Complex zl = ImpedanceOf(match.gammaL, r0);
        EXPECT_LT(relativeDistance(zs, expected), tolerance) << "R0 = " << r0 << ": " << zs;
        if (firstLoad) {
            EXPECT_LT(relativeDistance(zl, *firstLoad), tolerance) << "R0 = " << r0 << ": " << zl;
        }
        firstLoad = zl;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StableTwoPorts, testing::ValuesIn(StableCases()), caseName);

class AnyTwoPort : public testing::TestWithParam<AmplifierCase>
{
};

// The readout's K comes from z in a wider type; K from S must agree.
TEST_P(AnyTwoPort, k_from_s_is_the_readouts_k_from_z)
{
    const AmplifierCase& c = GetParam();
    CircuitState state;
    SetTwoPort(state, {1.0, c.z});
    const ExactOptimum optimum = ComputeExactOptimum(state);
    const Stability st = StabilityOf(scatteringOf(c));
    if (optimum.hasRollettK) {
        EXPECT_NEAR(st.k, optimum.rollettK, 1e-12 * std::max(1.0, std::fabs(optimum.rollettK)));
    } else {
        // z12 z21 = 0: K is infinite, of the sign of (1 - |S11|²)(1 - |S22|²).
        const SMatrix s = scatteringOf(c);
        EXPECT_EQ(st.k, (1 - std::norm(s[0])) * (1 - std::norm(s[3])) > 0 ? kInf : -kInf);
    }
    EXPECT_EQ(st.unconditionallyStable, optimum.verdict == OptimumVerdict::Bounded);
}

TEST_P(AnyTwoPort, z_to_s_and_back_is_the_same_z)
{
    const AmplifierCase& c = GetParam();
    const std::optional<ZMatrix> z = ZOfScattering(scatteringOf(c), c.r0);
    ASSERT_TRUE(z);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_LT(std::abs((*z)[i] - c.z[i]), 1e-13 * largest(c.z)) << "element " << i;
}

std::vector<AmplifierCase> allCases()
{
    std::vector<AmplifierCase> cases = StableCases();
    for (AmplifierCase& c : UnstableCases())
        cases.push_back(std::move(c));
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, AnyTwoPort, testing::ValuesIn(allCases()), caseName);

// The textbook's worked design of the FET at 4 GHz, to the digits it prints.
TEST(Scattering, the_textbook_fet_has_its_worked_k_delta_mag_and_match)
{
    const AmplifierCase c = CaseNamed("fet_4ghz");
    const SMatrix s = scatteringOf(c);
    // S back from z: the import's conversion and this one are inverses.
    EXPECT_LT(std::abs(s[0] - polar(0.72, -116)), 1e-14);
    EXPECT_LT(std::abs(s[2] - polar(2.60, 76)), 1e-14);
    const Stability st = StabilityOf(s);
    EXPECT_NEAR(st.k, 1.195, 0.0005);
    EXPECT_NEAR(std::abs(st.delta), 0.488, 0.0005);
    EXPECT_NEAR(MaximumGainOf(s, st).decibels, 16.7, 0.05);
    const ConjugateMatch match = SimultaneousMatch(s, st).value();
    EXPECT_NEAR(std::abs(match.gammaS), 0.872, 0.0005);
    EXPECT_NEAR(std::arg(match.gammaS) * 180 / std::numbers::pi, 123.4, 0.05);
    EXPECT_NEAR(std::abs(match.gammaL), 0.876, 0.0005);
    EXPECT_NEAR(std::arg(match.gammaL) * 180 / std::numbers::pi, 61.0, 0.05);
}

double parsedNumber(const std::string& text)
{
    const std::size_t start = text.find_first_not_of(' ');
    double value = kNaN;
    if (start != std::string::npos)
        std::from_chars(text.data() + start, text.data() + text.size(), value);
    return value;
}

// S of a z two-port measured by ngspice: a T of Za = z11 - z12, Zb = z22 - z12
// and Zc = z12, with (z21 - z12) I1 as a current-controlled source in port 2's
// arm, at 1 GHz. Each port in turn is driven by 2 V behind 50 ohm with the
// other ending in 50 ohm: then S11 = V1 - 1 and S21 = V2.
TEST(Scattering, s_from_z_is_what_ngspice_measures)
{
    const ZMatrix z{{{40, 25}, {6, -3}, {356, -3}, {70, -15}}};
    const double omega = 2 * std::numbers::pi * 1e9;
    char values[256];
    std::snprintf(values, sizeof values, "La am m %.17e\nCc mc 0 %.17e\nCb bm b %.17e\n",
                  28 / omega, 1 / (3 * omega), 1 / (12 * omega));
    const std::string deck = testing::TempDir() + "scattering_check.cir";
    {
        std::ofstream out(deck);
        out << "* z two-port\n.subckt TP p1 p2\nVs1 p1 a 0\nRa a am 34\nRc m mc 6\nRb m bm 64\n"
            << values
            << "H1 p2 b Vs1 350\n.ends\n"
               "V1 s1 0 AC 2\nR1 s1 x1 50\nX1 x1 y1 TP\nR2 y1 0 50\n"
               "V2 s2 0 AC 2\nR3 s2 y2 50\nX2 x2 y2 TP\nR4 x2 0 50\n"
               ".control\nset numdgt=15\nac lin 1 1e9 1e9\n"
               "print vr(x1) vi(x1) vr(y1) vi(y1) vr(x2) vi(x2) vr(y2) vi(y2)\n.endc\n.end\n";
    }
    const std::string command = "ngspice -b '" + deck + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string log;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        log += buffer;
    pclose(pipe); // ngspice -b ends with 1 for a deck without .print, whatever its run
    std::map<std::string, double> read;
    std::size_t begin = 0;
    while (begin < log.size()) {
        std::size_t end = log.find('\n', begin);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(begin, end - begin);
        const std::size_t eq = line.find(" = ");
        if (eq != std::string::npos && line.starts_with('v'))
            read[line.substr(0, eq)] = parsedNumber(line.substr(eq + 3));
        begin = end + 1;
    }
    ASSERT_EQ(read.size(), 8U) << log;
    const SMatrix measured{
        Complex(read["vr(x1)"] - 1, read["vi(x1)"]), Complex(read["vr(x2)"], read["vi(x2)"]),
        Complex(read["vr(y1)"], read["vi(y1)"]), Complex(read["vr(y2)"] - 1, read["vi(y2)"])};
    const SMatrix s = ScatteringOfZ(z, 50.0).value();
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_LT(std::abs(s[i] - measured[i]), 1e-12) << "element " << i << ": " << s[i];
}

// Edwards and Sinsky: mu > 1 is the whole test, the same as K > 1 and
// |Δ| < 1, and the same from either port.
TEST(Scattering, mu_above_1_is_k_above_1_with_delta_below_1_over_random_two_ports)
{
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> angle(-std::numbers::pi, std::numbers::pi);
    std::uniform_real_distribution<double> reflection(0.0, 1.2);
    std::uniform_real_distribution<double> forward(0.0, 6.0);
    std::uniform_real_distribution<double> reverse(0.0, 0.4);
    int stable = 0;
    constexpr int count = 4000;
    for (int i = 0; i < count; ++i) {
        const SMatrix s{std::polar(reflection(random), angle(random)),
                        std::polar(reverse(random), angle(random)),
                        std::polar(forward(random), angle(random)),
                        std::polar(reflection(random), angle(random))};
        const Stability st = StabilityOf(s);
        const bool rollett = st.k > 1.0 && std::abs(st.delta) < 1.0;
        ASSERT_EQ(st.unconditionallyStable, rollett)
            << "draw " << i << ": mu = " << st.mu << ", K = " << st.k;
        ASSERT_EQ(st.muPrime > 1.0, st.mu > 1.0) << "draw " << i;
        stable += st.unconditionallyStable;
    }
    // Both verdicts are drawn often enough to mean something.
    EXPECT_GT(stable, count / 10);
    EXPECT_LT(stable, count - count / 10);
}

// Without feedback K is infinite and MAG is the unilateral
// |S21|² / ((1 - |S11|²)(1 - |S22|²)), matched by ΓS = conj(S11) and
// ΓL = conj(S22); with a little feedback MAG tends to it.
TEST(Scattering, without_feedback_mag_is_the_unilateral_gain_and_the_limit_of_small_feedback)
{
    const AmplifierCase c = CaseNamed("unilateral");
    const SMatrix s = scatteringOf(c);
    EXPECT_EQ(s[1], Complex(0.0, 0.0));
    const Stability st = StabilityOf(s);
    EXPECT_EQ(st.k, kInf);
    const double unilateral = std::norm(s[2]) / ((1 - std::norm(s[0])) * (1 - std::norm(s[3])));
    const MaximumGain gain = MaximumGainOf(s, st);
    EXPECT_EQ(gain.kind, GainKind::MaximumAvailable);
    EXPECT_NEAR(gain.ratio / unilateral, 1.0, 1e-14);
    const ConjugateMatch match = SimultaneousMatch(s, st).value();
    EXPECT_LT(std::abs(match.gammaS - std::conj(s[0])), 1e-15);
    EXPECT_LT(std::abs(match.gammaL - std::conj(s[3])), 1e-15);

    double previous = kInf;
    for (const double feedback : {1e-1, 1e-3, 1e-5, 1e-7}) {
        ZMatrix z = c.z;
        z[1] = {feedback, feedback};
        const SMatrix near = ScatteringOfZ(z, c.r0).value();
        const Stability nearStability = StabilityOf(near);
        ASSERT_TRUE(std::isfinite(nearStability.k) && nearStability.unconditionallyStable);
        const double error = std::fabs(MaximumGainOf(near, nearStability).ratio / unilateral - 1);
        EXPECT_LT(error, previous) << "z12 = " << feedback;
        previous = error;
    }
    EXPECT_LT(previous, 1e-6);
}

struct MsgCase
{
    const char* name;
    ZMatrix z;
    double ratio; // NaN: |S21 / S12| from the S
};

class MaximumStableGain : public testing::TestWithParam<MsgCase>
{
};

// Potentially unstable: MSG = |S21 / S12| by name, infinite without
// feedback, 0 without transmission, never NaN.
TEST_P(MaximumStableGain, names_msg_and_gives_it_without_nan)
{
    const MsgCase& c = GetParam();
    const SMatrix s = ScatteringOfZ(c.z, 50.0).value();
    const Stability st = StabilityOf(s);
    ASSERT_FALSE(st.unconditionallyStable);
    EXPECT_FALSE(SimultaneousMatch(s, st).has_value());
    const MaximumGain gain = MaximumGainOf(s, st);
    EXPECT_EQ(gain.kind, GainKind::MaximumStable);
    const double expected = std::isnan(c.ratio) ? std::abs(s[2]) / std::abs(s[1]) : c.ratio;
    EXPECT_DOUBLE_EQ(gain.ratio, expected);
    EXPECT_DOUBLE_EQ(gain.decibels, 10 * std::log10(expected));
    EXPECT_FALSE(std::isnan(st.k) || std::isnan(st.mu) || std::isnan(st.muPrime));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MaximumStableGain,
    testing::Values(MsgCase{"feedback", CaseNamed("bipolar_500mhz").z, kNaN},
                    MsgCase{"no_feedback", {{{30, 20}, {0, 0}, {400, -100}, {-20, 15}}}, kInf},
                    MsgCase{"no_transmission", {{{30, 20}, {0, 0}, {0, 0}, {-20, 15}}}, 0.0},
                    // |S11| = 1 exactly (z11 = j50) and no feedback: marginal, mu = 0.
                    MsgCase{"lossless_input", {{{0, 50}, {0, 0}, {300, 0}, {40, 0}}}, kInf}),
    [](const testing::TestParamInfo<MsgCase>& row) { return std::string(row.param.name); });

// Γin, Γout, GT, GA and GP from S are the window's analysis: Γ of Zi and
// Zout, and its powers. GT is PL over the available E² / (4 Re ZS); GA is
// PL with the load conjugate to Zout over the same; GP is PL over the
// input power, the available power of a generator conjugate to Zi.
TEST(Scattering, the_power_gains_are_the_analysiss_power_ratios)
{
    for (const AmplifierCase& c : {CaseNamed("fet_4ghz"), CaseNamed("bipolar_500mhz")}) {
        const SMatrix s = scatteringOf(c);
        for (const Complex gs : {Complex(0, 0), polar(0.5, 130), polar(0.7, -20)}) {
            for (const Complex gl : {Complex(0, 0), polar(0.3, 60), polar(0.6, -150)}) {
                const Complex zs = ImpedanceOf(gs, c.r0);
                const Complex zl = ImpedanceOf(gl, c.r0);
                const Terminated t = Analyze(c.z, 1.0, zs, zl);
                EXPECT_LT(std::abs(InputReflection(s, gl) - ReflectionOf(t.zi, c.r0)), 1e-13);
                EXPECT_LT(std::abs(OutputReflection(s, gs) - ReflectionOf(t.zout, c.r0)), 1e-13);
                const double pavs = 1.0 / (4.0 * zs.real());
                EXPECT_NEAR(TransducerGain(s, gs, gl) / (t.power / pavs), 1.0, 1e-12) << c.name;
                // Where the terminated port has a negative resistance its
                // power is not a gain of the definitions.
                if (t.zout.real() > 0.0) {
                    const double pavo = Analyze(c.z, 1.0, zs, std::conj(t.zout)).power;
                    EXPECT_NEAR(AvailableGain(s, gs) / (pavo / pavs), 1.0, 1e-12) << c.name;
                }
                if (t.zi.real() > 0.0) {
                    const double pl = Analyze(c.z, 1.0, std::conj(t.zi), zl).power;
                    EXPECT_NEAR(OperatingGain(s, gl) / (pl * 4.0 * t.zi.real()), 1.0, 1e-12)
                        << c.name;
                }
            }
        }
    }
}

struct RefusedZ
{
    const char* name;
    ZMatrix z;
    double r0;
};

class RefusedScattering : public testing::TestWithParam<RefusedZ>
{
};

TEST_P(RefusedScattering, has_no_s)
{
    EXPECT_FALSE(ScatteringOfZ(GetParam().z, GetParam().r0).has_value());
}

const ZMatrix kStartUp{{{8.71, 19.06}, {2.95, 6.82}, {130.7, 734}, {80, -5.19}}};

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedScattering,
    testing::Values(RefusedZ{"nan_z", {{{kNaN, 0}, {0, 0}, {0, 0}, {1, 0}}}, 50.0},
                    RefusedZ{"infinite_z", {{{1, 0}, {0, kInf}, {0, 0}, {1, 0}}}, 50.0},
                    RefusedZ{"zero_r0", kStartUp, 0.0}, RefusedZ{"negative_r0", kStartUp, -50.0},
                    RefusedZ{"infinite_r0", kStartUp, kInf}, RefusedZ{"nan_r0", kStartUp, kNaN},
                    // z11 = -R0: the two-port between two R0 is a short loop.
                    RefusedZ{"no_s_at_r0", {{{-50, 0}, {0, 0}, {10, 0}, {20, 0}}}, 50.0}),
    [](const testing::TestParamInfo<RefusedZ>& row) { return std::string(row.param.name); });

TEST(Scattering, an_s_with_a_singular_one_minus_s_has_no_z)
{
    // S11 = 1 and no transmission: port 1 is an open circuit.
    EXPECT_FALSE(ZOfScattering({{{1, 0}, {0, 0}, {0, 0}, {0.5, 0}}}, 50.0).has_value());
    EXPECT_FALSE(ZOfScattering({{{kNaN, 0}, {0, 0}, {0, 0}, {0.5, 0}}}, 50.0).has_value());
    EXPECT_FALSE(ZOfScattering({{{0, 0}, {0, 0}, {0, 0}, {0.5, 0}}}, 0.0).has_value());
}

} // namespace
