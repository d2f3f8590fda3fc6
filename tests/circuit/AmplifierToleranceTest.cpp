// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmplifierTolerance.h"

#include "AmplifierCases.h"
#include "AmplifierDesign.h"
#include "CircuitState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

namespace {

using namespace amplifier_cases;

constexpr double kF = 1e9;
constexpr double kE = 1.5;
constexpr double kRg = 30.0;

class AmplifierTolerance : public testing::TestWithParam<AmplifierCase>
{
};

// Every pair of networks of a simultaneous match: no tolerance is the
// nominal power to the bit, and as the match is the largest power any
// passive pair of terminations gives, every corner of a tolerance lies
// below it.
TEST_P(AmplifierTolerance, no_tolerance_is_the_match_and_any_tolerance_is_below_it)
{
    const AmplifierCase& c = GetParam();
    const TwoPort twoPort{kE, c.z};
    const AmplifierDesign d = DesignAmplifier(twoPort, kF, c.r0, kRg);
    ASSERT_EQ(d.verdict, AmplifierVerdict::UnconditionallyStable);
    CircuitState scratch;
    for (const MatchingNetwork& in : d.inputNetworks) {
        const InputParts input = InputPartsOf(d, in);
        for (const MatchingNetwork& out : d.loadNetworks) {
            const PartSet load = LoadPartsOf(d, out);
            const double nominal = AmplifierLoadPower(scratch, twoPort, input, load, kF);
            EXPECT_EQ(WorstCaseAmplifierPower(scratch, twoPort, input, load, kF, 0.0), nominal);
            const double worst = WorstCaseAmplifierPower(scratch, twoPort, input, load, kF, 0.05);
            EXPECT_LT(worst, d.matchedLoadPower * (1 + 1e-12));
            EXPECT_GT(worst, 0.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AmplifierTolerance, testing::ValuesIn(StableCases()), caseName);

// One part in all, a series inductor before R0, with Rg straight at port 1:
// its two corners by hand, through the window's analysis. The load's
// generator part is not the amplifier's, and a 1 H one changes nothing.
TEST(AmplifierTolerance, one_part_has_two_corners_and_the_lower_is_the_worst)
{
    const AmplifierCase c = CaseNamed("bipolar_1ghz");
    const TwoPort twoPort{kE, c.z};
    const double l = 12e-9;
    const InputParts input{NetworkOrientation::Direct, {}, {}, kRg};
    const PartSet load{{PartKind::Inductor, 1.0},
                       NetworkOrientation::ShuntFirst,
                       {PartKind::Inductor, l},
                       {},
                       50.0};
    const double omega = 2 * std::numbers::pi * kF;
    const double low = Analyze(c.z, kE, {kRg, 0.0}, {50.0, omega * l * 0.9}).power;
    const double high = Analyze(c.z, kE, {kRg, 0.0}, {50.0, omega * l * 1.1}).power;
    ASSERT_NE(low, high);
    CircuitState scratch;
    EXPECT_NEAR(WorstCaseAmplifierPower(scratch, twoPort, input, load, kF, 0.1) /
                    std::min(low, high),
                1.0, 1e-14);
}

} // namespace
