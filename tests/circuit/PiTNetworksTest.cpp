// SPDX-License-Identifier: GPL-3.0-or-later
#include "PiTNetworks.h"

#include "Ladder.h"
#include "Matching.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;

constexpr double kF = 1e9;
constexpr double kR0 = 50.0;

double relativeError(Complex a, Complex b)
{
    return std::abs(a - b) / std::max(std::abs(a), std::abs(b));
}

// The resistance of an impedance's parallel form.
double parallelResistance(Complex z)
{
    return 1.0 / (1.0 / z).real();
}

struct TargetCase
{
    const char* name;
    Complex load;
    double q;
    std::size_t pi; // networks of each kind
    std::size_t t;
    int leftOut = 0; // elements 0 within rounding, in the networks of each kind
};

class NetworksForATargetQ : public testing::TestWithParam<TargetCase>
{
};

void checkNetworks(const std::vector<ThreeElementNetwork>& networks, const TargetCase& c,
                   ThreeElementKind kind)
{
    int leftOut = 0;
    const Complex load = c.load;
    const double rp = std::norm(load) / load.real();
    const double rv = kind == ThreeElementKind::Pi ? std::max(kR0, rp) / (1 + c.q * c.q)
                                                   : std::min(kR0, load.real()) * (1 + c.q * c.q);
    for (std::size_t i = 0; i < networks.size(); ++i) {
        const ThreeElementNetwork& n = networks[i];
        EXPECT_EQ(n.kind, kind);
        // Rebuilt from its parts' values alone, it presents ZL, and its
        // path's steepest point is the target.
        const PartNetwork rebuilt = NetworkOf(Part{}, n, kR0);
        EXPECT_TRUE(IsRealizable(rebuilt));
        EXPECT_LT(relativeError(LadderImpedance(rebuilt, kF), load), 1e-12)
            << LadderImpedance(rebuilt, kF) << " network " << i;
        EXPECT_LT(std::fabs(PathQ(LadderPath(rebuilt, kF)) / c.q - 1), 1e-12) << i;
        EXPECT_LT(std::fabs(n.q / c.q - 1), 1e-12) << n.q << " network " << i;
        EXPECT_LT(relativeError(n.path[3], load), 1e-12);
        // The middle node sits on Rv: in series form for Pi, in parallel
        // form for T, on both sides of the middle element.
        const auto middle = [&](Complex z) {
            return kind == ThreeElementKind::Pi ? z.real() : parallelResistance(z);
        };
        EXPECT_LT(std::fabs(middle(n.path[1]) / rv - 1), 1e-12) << i;
        EXPECT_LT(std::fabs(middle(n.path[2]) / rv - 1), 1e-12) << i;
        EXPECT_DOUBLE_EQ(n.virtualResistance, rv);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(n.immittances[k] == 0.0, n.parts[k].kind == PartKind::None) << i << k;
            leftOut += n.parts[k].kind == PartKind::None;
        }
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(networks[j].immittances, n.immittances) << j << " repeats as " << i;
    }
    EXPECT_EQ(leftOut, c.leftOut);
}

TEST_P(NetworksForATargetQ, rebuilt_from_their_parts_present_the_load_with_the_target_q)
{
    const TargetCase& c = GetParam();
    const std::vector<ThreeElementNetwork> pi = PiNetworks(c.load, kR0, kF, c.q);
    const std::vector<ThreeElementNetwork> t = TNetworks(c.load, kR0, kF, c.q);
    EXPECT_EQ(pi.size(), c.pi);
    EXPECT_EQ(t.size(), c.t);
    checkNetworks(pi, c, ThreeElementKind::Pi);
    checkNetworks(t, c, ThreeElementKind::T);
}

// At a kind's smallest Q one section has a double root: two networks
// without that section's parts; or, where the load's own Q sets the bound,
// four of which two lose their element at port 2 (Rv is then RL for Pi and
// Rp for T, so one sign leaves the load as it is). A load equal to R0 at
// Q 1 has two Pi networks whose middle reactances cancel: a shunt L and C
// resonant at f.
INSTANTIATE_TEST_SUITE_P(
    Table, NetworksForATargetQ,
    testing::Values(TargetCase{"resistance_below_r0", {10.0, -40.0}, 6.0, 4, 4},
                    TargetCase{"resistance_above_r0", {200.0, 30.0}, 2.0, 4, 4},
                    TargetCase{"resistance_above_r0_high_q", {200.0, 30.0}, 10.0, 4, 4},
                    TargetCase{"real_load_above_r0", {200.0, 0.0}, 3.0, 4, 4},
                    TargetCase{"real_load_below_r0", {20.0, 0.0}, 5.0, 4, 4},
                    TargetCase{"load_equal_to_r0", {50.0, 0.0}, 1.0, 4, 4, 2},
                    TargetCase{"high_q_load", {1.0, 100.0}, 150.0, 4, 4},
                    TargetCase{"high_q_capacitive_load", {0.5, -300.0}, 700.0, 4, 4},
                    TargetCase{"large_load", {5e4, -2e3}, 40.0, 4, 4},
                    TargetCase{
                        "real_load_at_the_smallest_q", {200.0, 0.0}, std::sqrt(3.0), 2, 2, 2},
                    TargetCase{"load_q_is_the_smallest", {10.0, 30.0}, 3.0, 4, 4, 2}),
    [](const testing::TestParamInfo<TargetCase>& row) { return std::string(row.param.name); });

// 200 ohm to 50 ohm at Q 3, worked by hand. Pi: Rv = 200 / 10 = 20; the
// port section has Q 3 (B = -3 / 200, X = -3 * 20), the R0 one Q sqrt(1.5)
// (B = sqrt(1.5) / 50, X = sqrt(1.5) * 20). T: Rv = 50 * 10 = 500; the port
// section has Q sqrt(1.5) (B = sqrt(1.5) / 500, X = sqrt(1.5) * 200), the R0
// one Q 3 (B = -3 / 500 + ..., X = -3 * 50).
TEST(NetworksForATargetQ, a_real_load_gives_the_hand_worked_elements)
{
    const double q2 = std::sqrt(1.5);
    const std::vector<ThreeElementNetwork> pi = PiNetworks({200.0, 0.0}, kR0, kF, 3.0);
    ASSERT_EQ(pi.size(), 4U);
    EXPECT_DOUBLE_EQ(pi[0].immittances[0], -0.015);
    EXPECT_DOUBLE_EQ(pi[0].immittances[1], -60.0 + q2 * 20.0);
    EXPECT_DOUBLE_EQ(pi[0].immittances[2], q2 / 50.0);
    EXPECT_DOUBLE_EQ(pi[3].immittances[0], 0.015);
    EXPECT_DOUBLE_EQ(pi[3].immittances[1], 60.0 - q2 * 20.0);
    EXPECT_DOUBLE_EQ(pi[3].immittances[2], -q2 / 50.0);
    const std::vector<ThreeElementNetwork> t = TNetworks({200.0, 0.0}, kR0, kF, 3.0);
    ASSERT_EQ(t.size(), 4U);
    EXPECT_DOUBLE_EQ(t[0].immittances[0], q2 * 200.0);
    EXPECT_DOUBLE_EQ(t[0].immittances[1], q2 / 500.0 - 0.006);
    EXPECT_DOUBLE_EQ(t[0].immittances[2], -150.0);
    // Pi's first: a shunt inductor, a series capacitor, a shunt capacitor.
    EXPECT_EQ(pi[0].parts[0].kind, PartKind::Inductor);
    EXPECT_EQ(pi[0].parts[1].kind, PartKind::Capacitor);
    EXPECT_EQ(pi[0].parts[2].kind, PartKind::Capacitor);
    EXPECT_EQ(ElementPlacement(ThreeElementKind::Pi, 0), Placement::Shunt);
    EXPECT_EQ(ElementPlacement(ThreeElementKind::Pi, 1), Placement::Series);
    EXPECT_EQ(ElementPlacement(ThreeElementKind::T, 0), Placement::Series);
    EXPECT_EQ(ElementPlacement(ThreeElementKind::T, 1), Placement::Shunt);
}

// At the smallest Q of a real load above R0, Rv meets R0 (Pi) or RL (T):
// that section vanishes, and both kinds are the shunt-first L networks.
TEST(NetworksForATargetQ, at_the_smallest_q_they_are_the_l_networks)
{
    const Complex load{200.0, 0.0};
    const std::vector<MatchingNetwork> l = LNetworks(load, kR0, kF);
    ASSERT_EQ(l.size(), 2U);
    for (const auto& [networks, x, b] :
         {std::tuple{PiNetworks(load, kR0, kF, SmallestPiQ(load, kR0)), 1, 0},
          std::tuple{TNetworks(load, kR0, kF, SmallestTQ(load, kR0)), 2, 1}}) {
        ASSERT_EQ(networks.size(), 2U);
        for (std::size_t i = 0; i < 2; ++i) {
            const auto& e = networks[i].immittances;
            EXPECT_NEAR(e[static_cast<std::size_t>(x)], l[i].seriesReactance, 1e-12 * 100);
            EXPECT_NEAR(e[static_cast<std::size_t>(b)], l[i].shuntSusceptance, 1e-12 / 100);
            EXPECT_EQ(e[static_cast<std::size_t>(3 - x - b)], 0.0);
        }
    }
}

struct SmallestCase
{
    const char* name;
    Complex load;
    double pi; // worked by hand
    double t;
};

class SmallestQ : public testing::TestWithParam<SmallestCase>
{
};

// sqrt(Rhigh / Rlow - 1) of the kind's two resistances, but never below
// the load's own Q: below it there is no network, at it there is one.
TEST_P(SmallestQ, is_the_bound_below_which_none_exists)
{
    const SmallestCase& c = GetParam();
    EXPECT_NEAR(SmallestPiQ(c.load, kR0), c.pi, 1e-15 * std::max(1.0, c.pi));
    EXPECT_NEAR(SmallestTQ(c.load, kR0), c.t, 1e-15 * std::max(1.0, c.t));
    for (const auto& [smallest, build] : {std::pair{SmallestPiQ(c.load, kR0), &PiNetworks},
                                          std::pair{SmallestTQ(c.load, kR0), &TNetworks}}) {
        if (smallest > 0.0) {
            EXPECT_TRUE(build(c.load, kR0, kF, smallest * (1 - 1e-9)).empty());
        }
        for (const double q : {smallest, smallest * (1 + 1e-9)}) {
            const std::vector<ThreeElementNetwork> networks = build(c.load, kR0, kF, q);
            EXPECT_FALSE(networks.empty()) << q;
            for (const ThreeElementNetwork& n : networks)
                EXPECT_NEAR(n.q, q, 1e-12 * std::max(1.0, q));
        }
    }
}

// 10 + j30: Rp = 100, so Pi's bound is 1 and T's 2, but the load's Q is 3.
INSTANTIATE_TEST_SUITE_P(
    Table, SmallestQ,
    testing::Values(
        SmallestCase{"load_q_above_both_bounds", {10.0, 30.0}, 3.0, 3.0},
        SmallestCase{"real_load_above_r0", {200.0, 0.0}, std::sqrt(3.0), std::sqrt(3.0)},
        SmallestCase{"real_load_below_r0", {20.0, 0.0}, std::sqrt(1.5), std::sqrt(1.5)},
        SmallestCase{"near_r0", {60.0, 10.0}, std::sqrt(3700.0 / 3000.0 - 1), std::sqrt(0.2)},
        SmallestCase{"equal_to_r0", {50.0, 0.0}, 0.0, 0.0}),
    [](const testing::TestParamInfo<SmallestCase>& row) { return std::string(row.param.name); });

TEST(SmallestQ, refuses_what_has_no_network)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(SmallestPiQ({0.0, 10.0}, kR0)));
    EXPECT_TRUE(std::isnan(SmallestTQ({-1.0, 10.0}, kR0)));
    EXPECT_TRUE(std::isnan(SmallestPiQ({10.0, 10.0}, 0.0)));
    EXPECT_TRUE(std::isnan(SmallestTQ({10.0, nan}, kR0)));
    // Between the bound of the resistances and the load's own Q: none.
    EXPECT_TRUE(PiNetworks({10.0, 30.0}, kR0, kF, 2.0).empty());
    EXPECT_TRUE(TNetworks({10.0, 30.0}, kR0, kF, 2.5).empty());
    for (const double q : {inf, nan, -5.0}) {
        EXPECT_TRUE(PiNetworks({10.0, 30.0}, kR0, kF, q).empty()) << q;
        EXPECT_TRUE(TNetworks({10.0, 30.0}, kR0, kF, q).empty()) << q;
    }
    EXPECT_TRUE(PiNetworks({0.0, 30.0}, kR0, kF, 10.0).empty());
}

} // namespace
