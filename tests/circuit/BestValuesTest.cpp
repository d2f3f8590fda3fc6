// SPDX-License-Identifier: GPL-3.0-or-later
#include "BestValues.h"

#include "CircuitState.h"
#include "Matching.h"
#include "PartsTwoPorts.h"
#include "PiTNetworks.h"
#include "TwoPortFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kR0 = 50.0;

double decibels(double p, double reference)
{
    return 10 * std::log10(p / reference);
}

// Ideal, the nearest values give today's rounded power and worst corner,
// bit for bit; the best set is never below the nearest, with or without
// losses, and each part it differs in is flagged.
TEST(PreferredChoice, the_nearest_set_is_todays_and_the_best_never_gives_less)
{
    const TwoPort twoPort = StartUpAt1GHz();
    CircuitState scratch;
    SetTwoPort(scratch, twoPort);
    const MatchingDesign design = DesignFor(twoPort, kStartUpHz, kR0);
    for (const PreferredSeries series : kAllPreferredSeries) {
        for (const MatchingNetwork& n : design.networks) {
            const PartSet rounded = RoundedParts(PartsOf(design, n), series);
            const PartNetwork exact = NetworkOf(PartsOf(design, n));
            const PreferredChoice ideal =
                ChoosePreferredValues(twoPort, exact, series, {}, kStartUpHz);
            ASSERT_TRUE(ideal.nearest.power && ideal.nearest.worstPower);
            EXPECT_EQ(*ideal.nearest.power, LoadPowerWithParts(scratch, rounded, kStartUpHz));
            EXPECT_EQ(*ideal.nearest.worstPower,
                      WorstCaseLoadPower(scratch, rounded, kStartUpHz, SeriesTolerance(series)));
            EXPECT_EQ(ideal.nearest.parts.generator.part.value, rounded.generator.value);
            ASSERT_TRUE(ideal.best.power);
            EXPECT_GE(*ideal.best.power, *ideal.nearest.power);
            EXPECT_EQ(ideal.generatorDiffers,
                      ideal.best.parts.generator.part.value != rounded.generator.value);
            ASSERT_EQ(ideal.elementDiffers.size(), exact.ladder.size());
            for (std::size_t k = 0; k < exact.ladder.size(); ++k)
                EXPECT_EQ(ideal.elementDiffers[k], ideal.best.parts.ladder[k].part.value !=
                                                       ideal.nearest.parts.ladder[k].part.value);
            const PreferredChoice lossy =
                ChoosePreferredValues(twoPort, exact, series, {40.0, 200.0}, kStartUpHz);
            ASSERT_TRUE(lossy.nearest.power && lossy.best.power);
            EXPECT_GE(*lossy.best.power, *lossy.nearest.power);
            EXPECT_GT(lossy.best.parts.ladder.front().resistance +
                          lossy.best.parts.ladder.back().resistance,
                      0.0);
        }
    }
}

// A unilateral two-port whose output is 25 ohm from a matched 50 ohm
// source, and the series-first L network at 10^6 rad/s: L = 25 uH, C = 20 nF.
// By hand, with ZL = j omega L + 1 / (1 / 50 + j omega C) and
// P / Pmax = 100 Re ZL / |25 + ZL|^2: in E12 the nearest 27 uH and 22 nF give
// 0.99555, but 27 uH with 18 nF gives 0.99587 (ZL = 27.62 + j2.14). In E24
// 20 nF is a value itself, and 24 uH with it gives 0.99960, the best.
TEST(PreferredChoice, a_hand_worked_network)
{
    const TwoPort twoPort{1.0, {{{50.0, 0.0}, {0.0, 0.0}, {10.0, 0.0}, {25.0, 0.0}}}};
    const double f = 1e6 / (2 * std::numbers::pi);
    const PartNetwork exact{{},
                            {{Placement::Series, {PartKind::Inductor, 25e-6}, 0.0},
                             {Placement::Shunt, {PartKind::Capacitor, 20e-9}, 0.0}},
                            kR0};
    const double pmax = LoadPowerInR0(twoPort, exact, f);
    const PreferredChoice e12 = ChoosePreferredValues(twoPort, exact, PreferredSeries::E12, {}, f);
    EXPECT_EQ(e12.nearest.parts.ladder[0].part.value, 27e-6);
    EXPECT_EQ(e12.nearest.parts.ladder[1].part.value, 22e-9);
    EXPECT_NEAR(*e12.nearest.power / pmax, 0.9955518742259586, 1e-14);
    EXPECT_EQ(e12.best.parts.ladder[0].part.value, 27e-6);
    EXPECT_EQ(e12.best.parts.ladder[1].part.value, 18e-9);
    EXPECT_NEAR(*e12.best.power / pmax, 0.9958691348287302, 1e-14);
    EXPECT_FALSE(e12.generatorDiffers);
    EXPECT_EQ(e12.elementDiffers, (std::vector<bool>{false, true}));
    const PreferredChoice e24 = ChoosePreferredValues(twoPort, exact, PreferredSeries::E24, {}, f);
    EXPECT_EQ(e24.best.parts.ladder[0].part.value, 24e-6);
    EXPECT_EQ(e24.best.parts.ladder[1].part.value, 20e-9);
    EXPECT_NEAR(*e24.best.power / pmax, 0.9996001599360258, 1e-14);
    EXPECT_EQ(e24.elementDiffers, (std::vector<bool>{false, false}));
}

// The sample stage at 1.93 GHz, shunt L then series C towards R0: E24's
// nearest values give less than E12's, and choosing each part's neighbour
// wins it back and more. The figures come from the same circuit worked out
// apart at 40 digits.
TEST(PreferredChoice, a_finer_series_can_be_worse_at_its_nearest_values)
{
    const TwoPort twoPort = StageAt193GHz();
    const MatchingDesign design = DesignFor(twoPort, kStageHz, kR0);
    const double pmax = design.optimum.maxPower;
    const MatchingNetwork* chosen = nullptr;
    for (const MatchingNetwork& n : design.networks)
        if (n.orientation == NetworkOrientation::ShuntFirst && n.shunt.kind == PartKind::Inductor &&
            n.series.kind == PartKind::Capacitor)
            chosen = &n;
    ASSERT_NE(chosen, nullptr);
    const PartNetwork exact = NetworkOf(PartsOf(design, *chosen));
    const PreferredChoice e12 =
        ChoosePreferredValues(twoPort, exact, PreferredSeries::E12, {}, kStageHz);
    const PreferredChoice e24 =
        ChoosePreferredValues(twoPort, exact, PreferredSeries::E24, {}, kStageHz);
    EXPECT_NEAR(decibels(*e12.nearest.power, pmax), -0.2438, 5e-5);
    EXPECT_NEAR(decibels(*e12.best.power, pmax), -0.2438, 5e-5);
    EXPECT_NEAR(decibels(*e24.nearest.power, pmax), -1.1987, 5e-5);
    EXPECT_NEAR(decibels(*e24.best.power, pmax), -0.1144, 5e-5);
    // The generator's 18 nH stays; 5.1 nH and 0.39 pF become 5.6 nH and 0.36 pF.
    EXPECT_FALSE(e24.generatorDiffers);
    EXPECT_EQ(e24.best.parts.generator.part.value, 18e-9);
    ASSERT_EQ(e24.best.parts.ladder.size(), 2U);
    EXPECT_EQ(e24.nearest.parts.ladder[0].part.value, 5.1e-9);
    EXPECT_EQ(e24.best.parts.ladder[0].part.value, 5.6e-9);
    EXPECT_EQ(e24.nearest.parts.ladder[1].part.value, 3.9e-13);
    EXPECT_EQ(e24.best.parts.ladder[1].part.value, 3.6e-13);
    EXPECT_EQ(e24.elementDiffers, (std::vector<bool>{true, true}));
}

// A Pi network has five parts with the generator's: 32 sets, the best
// never below the nearest.
TEST(PreferredChoice, covers_the_five_parts_of_a_pi_network)
{
    const TwoPort twoPort = StageAt193GHz();
    const MatchingDesign design = DesignFor(twoPort, kStageHz, kR0);
    for (const ThreeElementNetwork& n : PiNetworks(design.load, kR0, kStageHz, 20.0)) {
        const PartNetwork exact = NetworkOf(design.generator, n, kR0);
        const PreferredChoice choice =
            ChoosePreferredValues(twoPort, exact, PreferredSeries::E12, {50.0, 250.0}, kStageHz);
        ASSERT_TRUE(choice.nearest.power && choice.best.power && choice.best.worstPower);
        EXPECT_GE(*choice.best.power, *choice.nearest.power);
        EXPECT_LE(*choice.best.worstPower, *choice.best.power);
        EXPECT_EQ(choice.elementDiffers.size(), 3U);
    }
}

} // namespace
