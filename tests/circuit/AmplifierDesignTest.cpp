// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmplifierDesign.h"

#include "AmplifierCases.h"
#include "AmplifierPower.h"
#include "ArithmeticFault.h"
#include "CircuitState.h"
#include "Matching.h"
#include "PreferredValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace {

using namespace amplifier_cases;

constexpr double kF = 1e9;
constexpr double kE = 1.5;
constexpr double kRg = 30.0; // unlike every R0 of the table
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class AmplifierDesigns : public testing::TestWithParam<AmplifierCase>
{
};

// The input network fed by E and Rg is a source behind ZS with Pavs
// available (it is lossless), and through any input network and any load
// network the load takes Pavs MAG, as the analysis says.
TEST_P(AmplifierDesigns, every_input_and_load_network_pair_delivers_pavs_times_mag)
{
    const AmplifierCase& c = GetParam();
    const TwoPort twoPort{kE, c.z};
    const AmplifierDesign d = DesignAmplifier(twoPort, kF, c.r0, kRg);
    ASSERT_EQ(d.verdict, AmplifierVerdict::UnconditionallyStable);
    EXPECT_EQ(d.availablePower, kE * kE / (4 * kRg));
    EXPECT_EQ(d.matchedLoadPower, d.availablePower * d.gain.ratio);
    EXPECT_EQ(d.gain.kind, GainKind::MaximumAvailable);

    // The design's ZS and ZL in the window: conjugate at both ports.
    const Terminated t = Analyze(c.z, kE, d.sourceImpedance, d.loadImpedance);
    EXPECT_LT(relativeDistance(t.zi, std::conj(d.sourceImpedance)), 1e-12);
    EXPECT_LT(relativeDistance(t.zout, std::conj(d.loadImpedance)), 1e-12);
    EXPECT_NEAR(t.power / (kE * kE / (4 * d.sourceImpedance.real()) * d.gain.ratio), 1.0, 1e-12);

    ASSERT_FALSE(d.inputNetworks.empty());
    ASSERT_FALSE(d.loadNetworks.empty());
    CircuitState scratch;
    for (const MatchingNetwork& in : d.inputNetworks) {
        const InputParts input = InputPartsOf(d, in);
        const TheveninSource source = InputThevenin(input, kE, kF);
        EXPECT_LT(relativeDistance(source.impedance, d.sourceImpedance), 1e-12);
        EXPECT_NEAR(std::norm(source.voltage) / (4 * source.impedance.real()) / d.availablePower,
                    1.0, 1e-12);
        for (const MatchingNetwork& out : d.loadNetworks) {
            const double p = AmplifierLoadPower(scratch, twoPort, input, LoadPartsOf(d, out), kF);
            EXPECT_NEAR(p / d.matchedLoadPower, 1.0, 1e-12);
        }
    }
}

// With parts rounded to E24 the terminations are still passive, and for an
// unconditionally stable two-port no passive pair beats MAG.
TEST_P(AmplifierDesigns, rounded_parts_deliver_less_than_pavs_times_mag)
{
    const AmplifierCase& c = GetParam();
    const TwoPort twoPort{kE, c.z};
    const AmplifierDesign d = DesignAmplifier(twoPort, kF, c.r0, kRg);
    ASSERT_EQ(d.verdict, AmplifierVerdict::UnconditionallyStable);
    CircuitState scratch;
    for (const MatchingNetwork& in : d.inputNetworks) {
        const PartSet roundedInput =
            RoundedParts({{}, in.orientation, in.series, in.shunt, kRg}, PreferredSeries::E24);
        const InputParts input{roundedInput.orientation, roundedInput.series, roundedInput.shunt,
                               kRg};
        for (const MatchingNetwork& out : d.loadNetworks) {
            const PartSet load = RoundedParts(LoadPartsOf(d, out), PreferredSeries::E24);
            const double p = AmplifierLoadPower(scratch, twoPort, input, load, kF);
            EXPECT_LE(p, d.matchedLoadPower * (1 + 1e-12));
            EXPECT_GT(p, 0.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AmplifierDesigns, testing::ValuesIn(StableCases()), caseName);

struct TheveninCase
{
    const char* name;
    NetworkOrientation orientation;
    Complex voltage; // E' for E = 1
    Complex impedance;
};

class InputNetworks : public testing::TestWithParam<TheveninCase>
{
};

// Rg = 50 with X = 50 ohm (an inductor) and B = 0.02 S (a capacitor), by hand.
// Shunt first from port 1: Rg + jX, then B across port 1: 1 + jB (Rg + jX) = j,
// so E' = -j and Ze = 50 - j50. Series first: B across Rg, 1 + jB Rg = 1 + j,
// so E' = (1 - j)/2 and Ze = 25 - j25 + jX = 25 + j25.
TEST_P(InputNetworks, the_thevenin_source_is_the_hand_worked_one_and_presents_what_the_load_would)
{
    const TheveninCase& c = GetParam();
    const double omega = 2 * std::numbers::pi * kF;
    const InputParts input{
        c.orientation, {PartKind::Inductor, 50 / omega}, {PartKind::Capacitor, 0.02 / omega}, 50.0};
    const TheveninSource source = InputThevenin(input, 1.0, kF);
    EXPECT_LT(std::abs(source.voltage - c.voltage), 1e-15) << source.voltage;
    EXPECT_LT(std::abs(source.impedance - c.impedance), 1e-13) << source.impedance;
    // The same parts as a load network with R0 = Rg present the same impedance.
    const Complex presented =
        PresentedLoad({{}, c.orientation, input.series, input.shunt, input.rg}, kF);
    EXPECT_LT(std::abs(presented - source.impedance), 1e-13) << presented;
}

INSTANTIATE_TEST_SUITE_P(
    Table, InputNetworks,
    testing::Values(TheveninCase{"shunt_first", NetworkOrientation::ShuntFirst, {0, -1}, {50, -50}},
                    TheveninCase{
                        "series_first", NetworkOrientation::SeriesFirst, {0.5, -0.5}, {25, 25}},
                    TheveninCase{"direct", NetworkOrientation::Direct, {1, 0}, {50, 0}}),
    [](const testing::TestParamInfo<TheveninCase>& row) { return std::string(row.param.name); });

TEST(AmplifierPower, a_part_that_is_an_open_at_the_frequency_is_a_fault_not_a_number)
{
    const InputParts input{NetworkOrientation::SeriesFirst, {PartKind::Capacitor, 1e-12}, {}, 50.0};
    CircuitState scratch;
    try {
        AmplifierLoadPower(scratch, {1.0, CaseNamed("start_up").z}, input, {}, 0.0);
        FAIL() << "no fault";
    } catch (const ArithmeticFault& fault) {
        EXPECT_EQ(fault.kind(), FaultKind::OutOfRange);
    }
}

struct VerdictCase
{
    const char* name;
    TwoPort twoPort;
    double frequencyHz;
    double r0;
    double rg;
    AmplifierVerdict verdict;
};

class AmplifierVerdicts : public testing::TestWithParam<VerdictCase>
{
};

// Bad numbers are a verdict, never a throw or a NaN; the first bad input
// in the order E and z, f, R0, Rg is named.
TEST_P(AmplifierVerdicts, gives_the_verdict_and_nothing_of_a_match)
{
    const VerdictCase& c = GetParam();
    const AmplifierDesign d = DesignAmplifier(c.twoPort, c.frequencyHz, c.r0, c.rg);
    EXPECT_EQ(d.verdict, c.verdict);
    EXPECT_TRUE(d.inputNetworks.empty());
    EXPECT_TRUE(d.loadNetworks.empty());
    EXPECT_EQ(d.matchedLoadPower, 0.0);
    EXPECT_EQ(d.availablePower, 0.0);
    if (c.verdict == AmplifierVerdict::PotentiallyUnstable) {
        EXPECT_EQ(d.gain.kind, GainKind::MaximumStable);
        EXPECT_FALSE(d.stability.unconditionallyStable);
        EXPECT_DOUBLE_EQ(d.gain.ratio, std::abs(d.s[2]) / std::abs(d.s[1]));
    }
}

const ZMatrix kGood = CaseNamed("fet_4ghz").z;
const ZMatrix kUnstable = CaseNamed("bipolar_500mhz").z;

INSTANTIATE_TEST_SUITE_P(
    Table, AmplifierVerdicts,
    testing::Values(
        VerdictCase{"potentially_unstable",
                    {1, kUnstable},
                    kF,
                    50,
                    50,
                    AmplifierVerdict::PotentiallyUnstable},
        VerdictCase{
            "nan_z", {1, {{{kNaN, 0}, {}, {}, {1, 0}}}}, kF, 50, 50, AmplifierVerdict::OutOfRange},
        VerdictCase{"infinite_e", {kInf, kGood}, kF, 50, 50, AmplifierVerdict::OutOfRange},
        VerdictCase{"zero_frequency", {1, kGood}, 0, 50, 50, AmplifierVerdict::BadFrequency},
        VerdictCase{"nan_frequency", {1, kGood}, kNaN, 50, 50, AmplifierVerdict::BadFrequency},
        VerdictCase{"zero_r0", {1, kGood}, kF, 0, 50, AmplifierVerdict::BadReference},
        VerdictCase{"infinite_r0", {1, kGood}, kF, kInf, 50, AmplifierVerdict::BadReference},
        VerdictCase{"zero_rg", {1, kGood}, kF, 50, 0, AmplifierVerdict::BadGeneratorResistance},
        VerdictCase{
            "negative_rg", {1, kGood}, kF, 50, -50, AmplifierVerdict::BadGeneratorResistance},
        VerdictCase{
            "infinite_rg", {1, kGood}, kF, 50, kInf, AmplifierVerdict::BadGeneratorResistance},
        VerdictCase{"nan_rg", {1, kGood}, kF, 50, kNaN, AmplifierVerdict::BadGeneratorResistance},
        VerdictCase{"no_s_at_r0",
                    {1, {{{-50, 0}, {}, {10, 0}, {20, 0}}}},
                    kF,
                    50,
                    50,
                    AmplifierVerdict::NoScattering}),
    [](const testing::TestParamInfo<VerdictCase>& row) { return std::string(row.param.name); });

} // namespace
