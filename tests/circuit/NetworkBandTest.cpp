// SPDX-License-Identifier: GPL-3.0-or-later
#include "NetworkBand.h"

#include "ArithmeticFault.h"
#include "LossyParts.h"
#include "Matching.h"
#include "PartsTwoPorts.h"
#include "PiTNetworks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double kR0 = 50.0;

// The power's ratio to its value at f, in dB.
double decibels(const TwoPort& twoPort, const PartNetwork& network, double f, double at)
{
    return 10 *
           std::log10(LoadPowerInR0(twoPort, network, at) / LoadPowerInR0(twoPort, network, f));
}

// A source whose z11 = 50 + jX0 meets the generator's part alone, the
// output being matched by R0 itself (z22 = R0, z12 = 0): P goes as
// 1 / ((50 + Rg)^2 + (X(f') + X0)^2), so the edges are where
// |X(f') + X0| = (50 + Rg) s, s = sqrt(10^(1/10) - 1).
TwoPort seriesSource(double x0)
{
    return {1.0, {{{50.0, x0}, {0.0, 0.0}, {100.0, 0.0}, {kR0, 0.0}}}};
}

const double kS = std::sqrt(std::pow(10.0, 0.1) - 1);

struct ClosedFormCase
{
    const char* name;
    double x0;                   // ohm
    Part part;                   // the generator's, of reactance -x0 at f
    double q;                    // 0: ideal
    std::optional<double> lower; // as ratios to f, worked by hand
    std::optional<double> upper;
};

class BandInClosedForm : public testing::TestWithParam<ClosedFormCase>
{
};

// An inductor of omega L = 100: omega' L = 100 -+ 50 s. A capacitor of
// 1 / (omega C) = 100: 100 f / f' = 100 +- 50 s. With Q 20 the resistance
// 5 widens them to 55 s. An inductor of 20 against 50 ohm cannot lose 1 dB
// below f: at 0 Hz it is down only 10 log10(1 + (20 / 50)^2) = 0.64 dB.
TEST_P(BandInClosedForm, has_the_hand_worked_edges)
{
    const ClosedFormCase& c = GetParam();
    const double f = 1e9;
    PartNetwork network{{Placement::Series, c.part, 0.0}, {}, kR0};
    if (c.q > 0.0)
        network = WithLosses(network, {c.q, c.q}, f);
    const NetworkBand band = MinusOneDbBand(seriesSource(c.x0), network, f);
    EXPECT_EQ(band.referencePower, LoadPowerInR0(seriesSource(c.x0), network, f));
    ASSERT_EQ(band.lowerHz.has_value(), c.lower.has_value());
    ASSERT_EQ(band.upperHz.has_value(), c.upper.has_value());
    if (c.lower) {
        EXPECT_NEAR(*band.lowerHz / f, *c.lower, 1e-9 * *c.lower);
    }
    if (c.upper) {
        EXPECT_NEAR(*band.upperHz / f, *c.upper, 1e-9 * *c.upper);
    }
    EXPECT_EQ(band.widthHz().has_value(), c.lower && c.upper);
    if (band.widthHz()) {
        EXPECT_DOUBLE_EQ(*band.widthHz(), *band.upperHz - *band.lowerHz);
    }
}

const double kOmega = 2 * std::numbers::pi * 1e9;

INSTANTIATE_TEST_SUITE_P(
    Table, BandInClosedForm,
    testing::Values(ClosedFormCase{"inductor",
                                   -100.0,
                                   {PartKind::Inductor, 100.0 / kOmega},
                                   0.0,
                                   1 - 0.5 * kS,
                                   1 + 0.5 * kS},
                    ClosedFormCase{"capacitor",
                                   100.0,
                                   {PartKind::Capacitor, 1.0 / (100.0 * kOmega)},
                                   0.0,
                                   1 / (1 + 0.5 * kS),
                                   1 / (1 - 0.5 * kS)},
                    ClosedFormCase{"lossy_inductor",
                                   -100.0,
                                   {PartKind::Inductor, 100.0 / kOmega},
                                   20.0,
                                   1 - 0.55 * kS,
                                   1 + 0.55 * kS},
                    ClosedFormCase{"no_lower_edge",
                                   -20.0,
                                   {PartKind::Inductor, 20.0 / kOmega},
                                   0.0,
                                   std::nullopt,
                                   (20 + 50 * kS) / 20},
                    ClosedFormCase{"no_part_no_edge", 0.0, {}, 0.0, std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<ClosedFormCase>& row) { return std::string(row.param.name); });

struct DesignCase
{
    const char* name;
    TwoPort (*twoPort)();
    double frequencyHz;
    double networkQ; // 0: the L networks
    PartQuality quality;
    bool rounded; // E24 values instead of the exact ones
};

class BandOfDesigns : public testing::TestWithParam<DesignCase>
{
};

std::vector<PartNetwork> networksOf(const DesignCase& c)
{
    const MatchingDesign design = DesignFor(c.twoPort(), c.frequencyHz, kR0);
    std::vector<PartNetwork> networks;
    if (c.networkQ == 0.0) {
        for (const MatchingNetwork& n : design.networks) {
            const PartSet exact = PartsOf(design, n);
            networks.push_back(
                NetworkOf(c.rounded ? RoundedParts(exact, PreferredSeries::E24) : exact));
        }
    } else {
        for (const auto& n : PiNetworks(design.load, kR0, c.frequencyHz, c.networkQ))
            networks.push_back(NetworkOf(design.generator, n, kR0));
        for (const auto& n : TNetworks(design.load, kR0, c.frequencyHz, c.networkQ))
            networks.push_back(NetworkOf(design.generator, n, kR0));
    }
    for (PartNetwork& n : networks)
        n = WithLosses(n, c.quality, c.frequencyHz);
    return networks;
}

// Each edge is 1 dB down, to the root finder's tolerance, and within the
// band the power stays above that; just outside it is below.
TEST_P(BandOfDesigns, edges_are_1_db_down_and_the_band_stays_above)
{
    const DesignCase& c = GetParam();
    const TwoPort twoPort = c.twoPort();
    const double f = c.frequencyHz;
    const std::vector<PartNetwork> networks = networksOf(c);
    ASSERT_FALSE(networks.empty());
    for (std::size_t i = 0; i < networks.size(); ++i) {
        const PartNetwork& n = networks[i];
        const NetworkBand band = MinusOneDbBand(twoPort, n, f);
        ASSERT_TRUE(band.lowerHz && band.upperHz) << i;
        const double lower = *band.lowerHz;
        const double upper = *band.upperHz;
        EXPECT_LT(lower, f);
        EXPECT_GT(upper, f);
        EXPECT_NEAR(decibels(twoPort, n, f, lower), -1.0, 1e-8) << i;
        EXPECT_NEAR(decibels(twoPort, n, f, upper), -1.0, 1e-8) << i;
        for (int k = 1; k < 400; ++k) {
            const double at = lower + (upper - lower) * k / 400.0;
            EXPECT_GT(decibels(twoPort, n, f, at), -1.0) << i << " at " << at;
        }
        EXPECT_LT(decibels(twoPort, n, f, lower * (1 - 1e-6)), -1.0) << i;
        EXPECT_LT(decibels(twoPort, n, f, upper * (1 + 1e-6)), -1.0) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BandOfDesigns,
    testing::Values(
        DesignCase{"l_networks", StartUpAt1GHz, kStartUpHz, 0.0, {}, false},
        DesignCase{
            "l_networks_rounded_and_lossy", StartUpAt1GHz, kStartUpHz, 0.0, {40.0, 200.0}, true},
        DesignCase{"high_q_l_networks", StageAt193GHz, kStageHz, 0.0, {}, false},
        DesignCase{"pi_and_t", StageAt193GHz, kStageHz, 15.0, {}, false},
        DesignCase{"lossy_pi_and_t", StageAt193GHz, kStageHz, 30.0, {40.0, 200.0}, false}),
    [](const testing::TestParamInfo<DesignCase>& row) { return std::string(row.param.name); });

// A power that is 0 at f has no band to speak of.
TEST(Band, without_power_at_f_is_a_fault)
{
    TwoPort dead = seriesSource(0.0);
    dead.e = 0.0;
    EXPECT_THROW(MinusOneDbBand(dead, PartNetwork{}, 1e9), ArithmeticFault);
}

} // namespace
