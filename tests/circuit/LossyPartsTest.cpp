// SPDX-License-Identifier: GPL-3.0-or-later
#include "LossyParts.h"

#include "ArithmeticFault.h"
#include "CircuitState.h"
#include "Ladder.h"
#include "Matching.h"
#include "PartsTwoPorts.h"
#include "PiTNetworks.h"
#include "TwoPortFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;
using Wide = std::complex<long double>;

constexpr double kR0 = 50.0;

// Both throw, or both give the same bits.
template <class A, class B> void expectSameOutcome(A a, B b, const std::string& where)
{
    std::optional<double> x, y;
    try {
        x = a();
    } catch (const ArithmeticFault&) {
    }
    try {
        y = b();
    } catch (const ArithmeticFault&) {
    }
    ASSERT_EQ(x.has_value(), y.has_value()) << where;
    if (x) {
        EXPECT_EQ(*x, *y) << where;
    }
}

// Without a Q the ladder is today's L network: the load, the power and the
// worst corner, bit for bit, with exact and rounded parts, at f and away
// from it (0 Hz, where parts short or open, included).
TEST(IdealLadder, gives_the_l_networks_results_to_the_bit)
{
    const TwoPort twoPort = StartUpAt1GHz();
    CircuitState scratch;
    SetTwoPort(scratch, twoPort);
    const MatchingDesign design = DesignFor(twoPort, kStartUpHz, kR0);
    ASSERT_EQ(design.networks.size(), 4U);
    std::vector<std::optional<PreferredSeries>> series{std::nullopt};
    for (const PreferredSeries s : kAllPreferredSeries)
        series.emplace_back(s);
    for (const std::optional<PreferredSeries>& s : series) {
        for (const MatchingNetwork& n : design.networks) {
            const PartSet exact = PartsOf(design, n);
            const PartSet parts = s ? RoundedParts(exact, *s) : exact;
            const PartNetwork ladder = NetworkOf(parts);
            ASSERT_TRUE(IsLossless(ladder));
            for (const double f : {kStartUpHz, 0.7 * kStartUpHz, 1.3 * kStartUpHz, 0.0}) {
                const std::string where = std::to_string(f) + " Hz";
                const Complex zl = LadderImpedance(ladder, f);
                const Complex today = PresentedLoad(parts, f);
                EXPECT_EQ(zl, today) << where;
                EXPECT_EQ(LadderPath(ladder, f).back(), today) << where;
                expectSameOutcome([&] { return LoadPowerInR0(twoPort, ladder, f); },
                                  [&] { return LoadPowerWithParts(scratch, parts, f); }, where);
            }
            const double tolerance = s ? SeriesTolerance(*s) : 0.1;
            expectSameOutcome(
                [&] { return WorstCaseLoadPowerInR0(twoPort, ladder, kStartUpHz, tolerance); },
                [&] { return WorstCaseLoadPower(scratch, parts, kStartUpHz, tolerance); },
                "worst corner");
        }
    }
    // Networks with a part left out, and none at all.
    for (const Complex load : {Complex{25.0, 25.0}, Complex{50.0, 20.0}, Complex{kR0, 0.0}}) {
        for (const MatchingNetwork& n : LNetworks(load, kR0, kStartUpHz)) {
            const PartSet parts{design.generator, n.orientation, n.series, n.shunt, kR0};
            EXPECT_EQ(LadderImpedance(NetworkOf(parts), kStartUpHz),
                      PresentedLoad(parts, kStartUpHz));
            expectSameOutcome([&] { return LoadPowerInR0(twoPort, NetworkOf(parts), kStartUpHz); },
                              [&] { return LoadPowerWithParts(scratch, parts, kStartUpHz); },
                              "a part left out");
        }
    }
}

struct ResistanceCase
{
    const char* name;
    Part part;
    PartQuality quality;
    double expected; // ohm, worked by hand
};

class LossResistanceOfParts : public testing::TestWithParam<ResistanceCase>
{
};

// 10 nH at 1 GHz is 20 pi ohm: Q 40 gives pi / 2. 1 pF is 500 / pi ohm: Q 200
// gives 2.5 / pi. The part then has its Q at f, and the resistance stays
// at 2 f, where an inductor's Q doubles and a capacitor's halves.
TEST_P(LossResistanceOfParts, gives_the_part_its_q_at_f_and_stays_fixed)
{
    const ResistanceCase& c = GetParam();
    const double r = LossResistance(c.part, c.quality, 1e9);
    EXPECT_NEAR(r, c.expected, 1e-15 * std::max(1.0, c.expected));
    const LadderElement at{Placement::Series, c.part, r};
    const PartNetwork network = WithLosses(PartNetwork{at, {at}, kR0}, c.quality, 1e9);
    EXPECT_EQ(network.generator.resistance, r);
    EXPECT_EQ(network.ladder.front().resistance, r);
    if (r > 0.0) {
        const double q =
            c.part.kind == PartKind::Inductor ? *c.quality.inductor : *c.quality.capacitor;
        const Complex z = ElementImpedance(at, 1e9);
        EXPECT_NEAR(std::fabs(z.imag()) / z.real(), q, 1e-13 * q);
        const Complex z2 = ElementImpedance(at, 2e9);
        EXPECT_EQ(z2.real(), r);
        const double ratio = c.part.kind == PartKind::Inductor ? 2.0 : 0.5;
        EXPECT_NEAR(std::fabs(z2.imag()) / z2.real(), ratio * q, 1e-13 * q);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LossResistanceOfParts,
    testing::Values(
        ResistanceCase{
            "inductor", {PartKind::Inductor, 10e-9}, {40.0, 200.0}, std::numbers::pi / 2},
        ResistanceCase{
            "capacitor", {PartKind::Capacitor, 1e-12}, {40.0, 200.0}, 2.5 / std::numbers::pi},
        ResistanceCase{"inductor_without_a_q", {PartKind::Inductor, 10e-9}, {{}, 200.0}, 0.0},
        ResistanceCase{"capacitor_without_a_q", {PartKind::Capacitor, 1e-12}, {40.0, {}}, 0.0},
        ResistanceCase{"no_part", {}, {40.0, 200.0}, 0.0}),
    [](const testing::TestParamInfo<ResistanceCase>& row) { return std::string(row.param.name); });

// The same circuit worked out apart: in long double, from R0 back to port 2
// with 1 V across R0, each branch's current and loss; then the port's
// voltage from the two-port's load current, which scales them. Besides the
// power in R0 it gives the power into port 2 and the resistors' losses.
struct Independent
{
    long double inR0 = 0;
    long double intoPort = 0;
    long double lost = 0;
};

Wide impedanceOf(const LadderElement& e, long double omega)
{
    switch (e.part.kind) {
    case PartKind::Inductor:
        return {e.resistance, omega * e.part.value};
    case PartKind::Capacitor:
        return {e.resistance, -1.0L / (omega * e.part.value)};
    case PartKind::None:
        break;
    }
    return {};
}

Independent independentPowers(const TwoPort& twoPort, const PartNetwork& network, double f)
{
    const long double omega = 2.0L * std::numbers::pi_v<long double> * f;
    Wide v = 1.0L;
    Wide i = 1.0L / static_cast<long double>(network.r0);
    long double lost = 0;
    for (auto e = network.ladder.rbegin(); e != network.ladder.rend(); ++e) {
        const Wide z = impedanceOf(*e, omega);
        if (e->placement == Placement::Series) {
            lost += std::norm(i) * e->resistance;
            v += i * z;
        } else if (e->part.kind != PartKind::None) {
            const Wide branch = v / z;
            lost += std::norm(branch) * e->resistance;
            i += branch;
        }
    }
    const Wide zl = v / i;
    const Wide ze = impedanceOf(network.generator, omega);
    const Wide z11 = twoPort.z[0], z12 = twoPort.z[1], z21 = twoPort.z[2], z22 = twoPort.z[3];
    const Wide il =
        static_cast<long double>(twoPort.e) * z21 / ((z11 + ze) * (z22 + zl) - z12 * z21);
    const long double scale = std::norm(il * zl / v);
    return {scale / network.r0, std::norm(il) * zl.real(), scale * lost};
}

struct LossyCase
{
    const char* name;
    TwoPort (*twoPort)();
    double frequencyHz;
    double networkQ; // 0: the L networks
    PartQuality quality;
};

class LossyLadders : public testing::TestWithParam<LossyCase>
{
};

// Every network of the design, with lossy parts: the power in R0 is the
// independent circuit's, at f and away from it; the power into the port is
// what R0 and the resistors take; and at f the power lies below Pmax, which
// the ideal exact parts reach.
TEST_P(LossyLadders, give_the_independent_circuits_power_in_r0_and_no_more_than_pmax)
{
    const LossyCase& c = GetParam();
    const TwoPort twoPort = c.twoPort();
    const double f = c.frequencyHz;
    const MatchingDesign design = DesignFor(twoPort, f, kR0);
    ASSERT_EQ(design.optimum.verdict, OptimumVerdict::Bounded);
    std::vector<PartNetwork> networks;
    if (c.networkQ == 0.0) {
        for (const MatchingNetwork& n : design.networks)
            networks.push_back(NetworkOf(PartsOf(design, n)));
    } else {
        for (const auto& n : PiNetworks(design.load, kR0, f, c.networkQ))
            networks.push_back(NetworkOf(design.generator, n, kR0));
        for (const auto& n : TNetworks(design.load, kR0, f, c.networkQ))
            networks.push_back(NetworkOf(design.generator, n, kR0));
    }
    ASSERT_GE(networks.size(), 2U);
    const double pmax = MaxPowerOf(twoPort);
    for (const PartNetwork& exact : networks) {
        EXPECT_LT(std::fabs(LoadPowerInR0(twoPort, exact, f) / pmax - 1), 1e-12);
        // A network without a part of the lossy kind stays ideal.
        const PartNetwork lossy = WithLosses(exact, c.quality, f);
        for (const double at : {f, 0.8 * f, 1.1 * f}) {
            const double p = LoadPowerInR0(twoPort, lossy, at);
            const Independent ref = independentPowers(twoPort, lossy, at);
            EXPECT_LT(std::fabs(p / static_cast<double>(ref.inR0) - 1), 1e-12) << p << " at " << at;
            EXPECT_LT(std::fabs((ref.intoPort - ref.lost) / ref.inR0 - 1), 1e-15L);
            if (at == f) {
                if (IsLossless(lossy)) {
                    EXPECT_LT(std::fabs(p / pmax - 1), 1e-12);
                } else {
                    EXPECT_LT(p, pmax);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LossyLadders,
    testing::Values(
        LossyCase{"l_networks", StartUpAt1GHz, kStartUpHz, 0.0, {40.0, 200.0}},
        LossyCase{"l_networks_lossy_inductors", StageAt193GHz, kStageHz, 0.0, {40.0, {}}},
        LossyCase{"l_networks_lossy_capacitors", StageAt193GHz, kStageHz, 0.0, {{}, 100.0}},
        LossyCase{"pi_and_t_networks", StartUpAt1GHz, kStartUpHz, 8.0, {40.0, 200.0}},
        LossyCase{"high_q_pi_and_t_networks", StageAt193GHz, kStageHz, 25.0, {60.0, 300.0}}),
    [](const testing::TestParamInfo<LossyCase>& row) { return std::string(row.param.name); });

struct LossCase
{
    const char* name;
    double rl; // a real load, matched to R0 by an L network of Q sqrt(Rhigh / Rlow - 1)
    double qu; // the inductor's Q
};

class InductorLoss : public testing::TestWithParam<LossCase>
{
};

// A unilateral two-port whose output is RL itself, from a matched source:
// an L network's one inductor, in series on the low side or across the high
// one, loses 10 log10(1 + Qn / Qu) dB to first order, the mismatch it causes
// being of second order. Each real load has two such networks, one of each.
TEST_P(InductorLoss, agrees_with_the_first_order_formula)
{
    const LossCase& c = GetParam();
    const TwoPort twoPort{1.0, {{{50.0, 0.0}, {0.0, 0.0}, {100.0, 20.0}, {c.rl, 0.0}}}};
    const double f = 1e9;
    const double qn = std::sqrt(std::max(c.rl, kR0) / std::min(c.rl, kR0) - 1);
    int checked = 0;
    for (const MatchingNetwork& n : LNetworks({c.rl, 0.0}, kR0, f)) {
        // Those with one inductor and one capacitor.
        if ((n.series.kind == PartKind::Inductor) == (n.shunt.kind == PartKind::Inductor))
            continue;
        EXPECT_NEAR(n.q, qn, 1e-14 * qn);
        const PartNetwork ideal = NetworkOf(PartSet{{}, n.orientation, n.series, n.shunt, kR0});
        const PartNetwork lossy = WithLosses(ideal, {c.qu, {}}, f);
        const double loss =
            10 * std::log10(LoadPowerInR0(twoPort, ideal, f) / LoadPowerInR0(twoPort, lossy, f));
        const double expected = 10 * std::log10(1 + qn / c.qu);
        EXPECT_NEAR(loss, expected, expected * qn / c.qu) << n.q;
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}

INSTANTIATE_TEST_SUITE_P(Table, InductorLoss,
                         testing::Values(LossCase{"series_inductor_q_half", 40.0, 50.0},
                                         LossCase{"series_inductor_q_1", 25.0, 40.0},
                                         LossCase{"series_inductor_q_2", 10.0, 200.0},
                                         LossCase{"shunt_inductor_q_1", 100.0, 40.0},
                                         LossCase{"shunt_inductor_q_sqrt3", 200.0, 100.0}),
                         [](const testing::TestParamInfo<LossCase>& row) {
                             return std::string(row.param.name);
                         });

// A series capacitor at 0 Hz is an open, which leaves no finite load: a
// fault, not a number.
TEST(LossyLadder, an_open_series_part_is_a_fault_not_a_number)
{
    const TwoPort twoPort = StartUpAt1GHz();
    const LadderElement c{Placement::Series, {PartKind::Capacitor, 1e-12}, 1.0};
    const PartNetwork network{{}, {c}, kR0};
    EXPECT_THROW(LoadPowerInR0(twoPort, network, 0.0), ArithmeticFault);
    EXPECT_GT(LoadPowerInR0(twoPort, network, 1e9), 0.0);
}

} // namespace
