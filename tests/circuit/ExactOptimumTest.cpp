// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExactOptimum.h"
#include "CircuitState.h"
#include "Search.h"
#include "StartUpTwoPort.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>

namespace {

using Complex = std::complex<double>;

struct TwoPort
{
    double e;
    Complex z11, z12, z21, z22;
};

CircuitState stateOf(const TwoPort& t)
{
    CircuitState s;
    s.E = t.e;
    s.ReZ11 = t.z11.real();
    s.ImZ11 = t.z11.imag();
    s.ReZ12 = t.z12.real();
    s.ImZ12 = t.z12.imag();
    s.ReZ21 = t.z21.real();
    s.ImZ21 = t.z21.imag();
    s.ReZ22 = t.z22.real();
    s.ImZ22 = t.z22.imag();
    return s;
}

// Uniform on [lo, hi) from the generator's raw bits, which the standard fixes
// (its distributions it does not), so every library draws the same points.
double uniform(std::mt19937_64& g, double lo, double hi)
{
    return lo + (hi - lo) * static_cast<double>(g() >> 11) * 0x1p-53;
}

double logUniform(std::mt19937_64& g, double decadeLo, double decadeHi)
{
    return std::pow(10.0, uniform(g, decadeLo, decadeHi));
}

Complex randomImpedance(std::mt19937_64& g, double decadeLo, double decadeHi)
{
    return std::polar(logUniform(g, decadeLo, decadeHi),
                      uniform(g, -std::numbers::pi, std::numbers::pi));
}

// A two-port with r11, r22 > 0 and K = 1 + 10^-8 ... 11, reached by scaling
// z21: K is 2 r11 r22 / |p| - cos(arg p), so it falls as |z21| grows.
TwoPort randomBoundedTwoPort(std::mt19937_64& g)
{
    TwoPort t{uniform(g, 0.1, 10.0),
              {logUniform(g, -1, 3), uniform(g, -1, 1) * logUniform(g, -1, 3)},
              randomImpedance(g, -2, 2),
              randomImpedance(g, -1, 3),
              {logUniform(g, -1, 3), uniform(g, -1, 1) * logUniform(g, -1, 3)}};
    const double k = 1 + logUniform(g, -8, 1);
    const Complex p = t.z12 * t.z21;
    t.z21 *= 2 * t.z11.real() * t.z22.real() / (std::abs(p) * (k + p.real() / std::abs(p)));
    return t;
}

// How much the sweep's rounding of one sample can be amplified: the
// cancellations in Re Zout = r22 - Re(p / w) and in Zi + Ze, and, since P
// changes by a relative dX / R when X moves by dX, the rounding of X and X*
// over the width R. Where this is large, neither side is good to 1e-9.
double amplification(const TwoPort& t, const ExactOptimum& o, double x)
{
    const Complex p = t.z12 * t.z21;
    const Complex w = t.z11 + Complex{0, x};
    const Complex q = p / w;
    const double reZout = t.z22.real() - q.real();
    const Complex r = p / (t.z22 + std::conj(t.z22 - q));
    const Complex loop = t.z11 - r + Complex{0, x};
    return 1 + (std::abs(t.z22.real()) + std::abs(q.real())) / reZout +
           (std::abs(w) + std::abs(r)) / std::abs(loop) +
           (std::abs(x) + std::abs(t.z11.imag()) + std::abs(p.imag() / (2 * t.z22.real()))) /
               o.halfWidth;
}

constexpr double kTolerance = 1e-9;
// A sample is compared when 16 roundings, so amplified, stay below the
// tolerance (about 3e5); the errors seen stay below 2 roundings so amplified.
constexpr double kMaxAmplification = kTolerance / (16 * DBL_EPSILON);

struct Tally
{
    std::int64_t compared = 0;
    std::int64_t samples = 0;
};

// Runs the reference sweep on a Bounded two-port and holds every sample the
// guard lets through to the closed form.
void expectSweepFollowsClosedForm(const TwoPort& t, std::int32_t n, std::int16_t k, Tally& tally)
{
    CircuitState s = stateOf(t);
    s.SampleCount = n;
    s.K = k;
    ResetSampleArrays(s);
    const ExactOptimum o = ComputeExactOptimum(s);
    ASSERT_EQ(o.verdict, OptimumVerdict::Bounded);
    SweepGeneratorReactanceReference(s);
    for (std::int32_t i = 0; i <= n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const double x = s.ImZeSamples[at];
        ++tally.samples;
        if (amplification(t, o, x) > kMaxAmplification)
            continue;
        ++tally.compared;
        const double exact = ExactSweepPower(o, x);
        ASSERT_NEAR(s.PowerSamples[at], exact, kTolerance * exact) << "sample " << i;
    }
}

TEST(ExactOptimum, every_sample_of_random_bounded_two_ports_follows_the_closed_form)
{
    std::mt19937_64 g(20261222);
    Tally tally;
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const TwoPort t = randomBoundedTwoPort(g);
        const auto n = static_cast<std::int32_t>(uniform(g, 500, 1500));
        const auto k = static_cast<std::int16_t>(uniform(g, 1, 21));
        expectSweepFollowsClosedForm(t, n, k, tally);
    }
    // The guard must not hollow the property out: it passes over two-ports
    // with K so close to 1 that R is a tiny fraction of X, and little else.
    EXPECT_GT(tally.compared, tally.samples * 9 / 10);
}

TEST(ExactOptimum, start_up_two_port_peaks_near_zero_reactance_and_the_sweep_finds_the_peak)
{
    CircuitState s;
    SetStartUpTwoPort(s);
    s.SampleCount = 10000;
    s.K = 10;
    ResetSampleArrays(s);
    const ExactOptimum o = ComputeExactOptimum(s);
    ASSERT_EQ(o.verdict, OptimumVerdict::Bounded);
    EXPECT_NEAR(o.reactance, 0.0442125, 1e-9);
    ASSERT_TRUE(o.hasRollettK);
    EXPECT_NEAR(o.rollettK, 1.0855625, 1e-7);
    EXPECT_NEAR(o.maxPower, 8.1194578, 1e-7);
    EXPECT_NEAR(o.halfWidth, 14.626345, 1e-6);

    SweepGeneratorReactance(s);
    FindMaximumPower(s);
    EXPECT_GE(s.MaxPower, 0.999 * o.maxPower);
    EXPECT_LE(s.MaxPower, o.maxPower * (1 + kTolerance));
}

struct VerdictCase
{
    const char* name;
    TwoPort twoPort;
    OptimumVerdict verdict;
    bool hasK;
    double k; // when hasK
};

class ExactOptimumVerdict : public testing::TestWithParam<VerdictCase>
{
};

TEST_P(ExactOptimumVerdict, names_the_cause)
{
    const VerdictCase& c = GetParam();
    const ExactOptimum o = ComputeExactOptimum(stateOf(c.twoPort));
    EXPECT_EQ(o.verdict, c.verdict);
    EXPECT_EQ(o.hasRollettK, c.hasK);
    if (c.hasK) {
        EXPECT_NEAR(o.rollettK, c.k, 1e-12 * std::abs(c.k));
    }
    if (o.verdict == OptimumVerdict::Bounded) {
        EXPECT_TRUE(std::isfinite(o.reactance));
        EXPECT_TRUE(std::isfinite(o.maxPower));
        EXPECT_GT(o.halfWidth, 0);
        EXPECT_EQ(ExactSweepPower(o, o.reactance), o.maxPower);
        EXPECT_NEAR(ExactSweepPower(o, o.reactance + o.halfWidth), o.maxPower / 2,
                    1e-9 * o.maxPower);
        Tally tally;
        expectSweepFollowsClosedForm(c.twoPort, 2000, 10, tally);
    } else {
        EXPECT_TRUE(std::isnan(ExactSweepPower(o, 0.0)));
    }
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// r11 = r22 = 1, z12 = 1 and z21 = 2 / (2 + eps) give K = 1 + eps exactly
// up to the rounding of z21.
constexpr double kJustAbove = 2.0 / (2.0 + 1e-6);
constexpr double kJustAboveK = 2.0 / kJustAbove - 1.0;

using enum OptimumVerdict;

INSTANTIATE_TEST_SUITE_P(
    Table, ExactOptimumVerdict,
    testing::Values(
        VerdictCase{"no_feedback",
                    {1, {8.71, 19.06}, {0, 0}, {130.7, 734}, {80, -5.19}},
                    Bounded,
                    false,
                    0},
        VerdictCase{"no_forward_gain",
                    {1, {8.71, 19.06}, {2.95, 6.82}, {0, 0}, {80, -5.19}},
                    Bounded,
                    false,
                    0},
        VerdictCase{"k_just_above_1",
                    {1, {1, 3}, {1, 0}, {kJustAbove, 0}, {1, -2}},
                    Bounded,
                    true,
                    kJustAboveK},
        VerdictCase{
            "k_exactly_1", {1, {1, 3}, {1, 0}, {1, 0}, {1, -2}}, PotentiallyUnstable, true, 1},
        VerdictCase{"k_below_1",
                    {1, {1, 3}, {1, 0}, {1.5, 0}, {1, -2}},
                    PotentiallyUnstable,
                    true,
                    1.0 / 3},
        VerdictCase{"k_negative",
                    {1, {1, 3}, {0, 1}, {0, -3}, {1, -2}},
                    PotentiallyUnstable,
                    true,
                    -1.0 / 3},
        VerdictCase{"r11_zero",
                    {1, {0, 19.06}, {0, 0}, {130.7, 734}, {80, -5.19}},
                    NonPositiveR11,
                    false,
                    0},
        // Without feedback the formula would still give a peak, but the
        // generator's loop has a negative resistance.
        VerdictCase{"r11_negative_without_feedback",
                    {1, {-1, 3}, {0, 0}, {1, 0}, {1, -2}},
                    NonPositiveR11,
                    false,
                    0},
        VerdictCase{"r22_zero", {1, {1, 3}, {1, 0}, {1, 0}, {0, -2}}, NonPositiveR22, true, -1},
        VerdictCase{"r22_negative_and_k_below_1",
                    {1, {1, 3}, {1, 0}, {3, 0}, {-1, -2}},
                    NonPositiveR22,
                    true,
                    -5.0 / 3},
        VerdictCase{"r11_before_r22",
                    {1, {-1, 3}, {1, 0}, {3, 0}, {-1, -2}},
                    NonPositiveR11,
                    true,
                    -1.0 / 3},
        VerdictCase{
            "infinite_input", {1, {kInf, 3}, {1, 0}, {1, 0}, {1, -2}}, OutOfRange, false, 0},
        VerdictCase{"nan_input", {kNaN, {1, 3}, {1, 0}, {1, 0}, {1, -2}}, OutOfRange, false, 0},
        VerdictCase{"peak_beyond_the_double_range",
                    {1e300, {1, 3}, {0, 0}, {1, 0}, {1, -2}},
                    OutOfRange,
                    false,
                    0}),
    [](const testing::TestParamInfo<VerdictCase>& row) { return std::string(row.param.name); });

TEST(ExactOptimum, no_feedback_gives_the_available_power_at_the_conjugate_of_z11)
{
    const TwoPort t{2, {8.71, 19.06}, {0, 0}, {130.7, 734}, {80, -5.19}};
    const ExactOptimum o = ComputeExactOptimum(stateOf(t));
    EXPECT_DOUBLE_EQ(o.reactance, -19.06);
    EXPECT_DOUBLE_EQ(o.maxPower, 4 * std::norm(t.z21) / (4 * 8.71 * 8.71 * 80));
    EXPECT_DOUBLE_EQ(o.halfWidth, 8.71);
}

TEST(ExactOptimum, no_forward_gain_delivers_nothing)
{
    const ExactOptimum o =
        ComputeExactOptimum(stateOf({1, {8.71, 19.06}, {2.95, 6.82}, {0, 0}, {80, -5.19}}));
    EXPECT_EQ(o.maxPower, 0.0);
    EXPECT_EQ(ExactSweepPower(o, 1e300), 0.0);
}

// Scaling every z by s and E by sqrt(s) scales X* and R by s and leaves
// Pmax and K alone, far past where D overflows or underflows in double.
class ExactOptimumScale : public testing::TestWithParam<double>
{
};

TEST_P(ExactOptimumScale, is_free_of_spurious_overflow_and_underflow)
{
    CircuitState s;
    SetStartUpTwoPort(s);
    const ExactOptimum unit = ComputeExactOptimum(s);
    const double scale = GetParam();
    for (double* z :
         {&s.ReZ11, &s.ImZ11, &s.ReZ12, &s.ImZ12, &s.ReZ21, &s.ImZ21, &s.ReZ22, &s.ImZ22})
        *z *= scale;
    s.E = std::sqrt(scale);
    const ExactOptimum o = ComputeExactOptimum(s);
    ASSERT_EQ(o.verdict, OptimumVerdict::Bounded);
    EXPECT_NEAR(o.reactance, scale * unit.reactance, 1e-12 * scale * unit.reactance);
    EXPECT_NEAR(o.halfWidth, scale * unit.halfWidth, 1e-12 * scale * unit.halfWidth);
    EXPECT_NEAR(o.maxPower, unit.maxPower, 1e-12 * unit.maxPower);
    EXPECT_NEAR(o.rollettK, unit.rollettK, 1e-12 * unit.rollettK);
}

INSTANTIATE_TEST_SUITE_P(Scales, ExactOptimumScale, testing::Values(1e-150, 1e-300, 1e150, 1e300));

} // namespace
