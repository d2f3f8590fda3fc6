// SPDX-License-Identifier: GPL-3.0-or-later
#include "Analysis.h"
#include "ArithmeticFault.h"
#include "CircuitState.h"
#include "StartUpTwoPort.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The start-up inputs of the window, with Ze and ZL given.
CircuitState defaults(double reZe, double imZe, double reZL, double imZL)
{
    CircuitState s;
    SetStartUpTwoPort(s);
    // Written after SetStartUpTwoPort, so the caller's impedances stand whatever that call sets.
    s.ReZe = reZe;
    s.ImZe = imZe;
    s.ReZL = reZL;
    s.ImZL = imZL;
    return s;
}

// Agreement to the digits the reference values carry.
void expectNear(double actual, double expected, double relative = 2e-6)
{
    // The tolerance scales with the magnitude of the expected value, plus a floor of 1e-12 so that
    // an expected 0 still has some room. At the default 2e-6, 0.0598764 may be off by about
    // 1.2e-7.
    EXPECT_NEAR(actual, expected, std::fabs(expected) * relative + 1e-12) << expected;
}

TEST(AnalyzeCircuit, worked_example_gives_the_published_intermediates_and_results)
{
    CircuitState s = defaults(50, 0, 50, 0);
    AnalyzeCircuit(s);
    ComputeLoadPower(s);

    expectNear(s.ReZ11Z22, 795.7214, 1e-12);
    expectNear(s.ImZ11Z22, 1479.5951, 1e-12);
    expectNear(s.ReZ12Z21, -4620.315, 1e-12);
    expectNear(s.ImZ12Z21, 3056.674, 1e-12);
    // The determinant is Z11Z22 minus Z12Z21: 795.7214 + 4620.315 = 5416.0364, and 1479.5951 -
    // 3056.674 = -1577.0789.
    expectNear(s.ReDetZ, 5416.0364, 1e-12);
    expectNear(s.ImDetZ, -1577.0789, 1e-12);
    expectNear(s.ReZi, 45.1315405, 1e-8);
    expectNear(s.ImZi, -2.99881696, 1e-8);
    expectNear(s.ReZout, 135.902948, 1e-8);
    expectNear(s.ImZout, -75.4026415, 1e-8);
    expectNear(s.ReV2, 0.314918341, 1e-8);
    expectNear(s.ImV2, 2.99381826, 1e-8);
    expectNear(s.ReV1, 0.474933712, 1e-8);
    expectNear(s.ImV1, -0.0165515841, 1e-8);
    // The load current stays in the result cells.
    expectNear(s.ResRe, 0.00629837);
    expectNear(s.ResIm, 0.0598764);
    // Squared load current times the load resistance: (0.00629837² + 0.0598764²) * 50 is about
    // 0.18124.
    expectNear(s.P, 0.181242427, 1e-8);
    // The IL fields read 0 even after both calls, so the current has to be taken from ResRe and
    // ResIm.
    EXPECT_EQ(s.ILRe, 0.0);
    EXPECT_EQ(s.ILIm, 0.0);
}

TEST(AnalyzeCircuit, short_circuited_generator_gives_V1_equal_to_E)
{
    CircuitState s = defaults(0, 0, 50, 0);
    AnalyzeCircuit(s);
    ComputeLoadPower(s);
    // Compared exactly: with Ze = 0 nothing drops across the generator impedance, and no rounding
    // error may appear.
    EXPECT_EQ(s.ReV1, 1.0);
    EXPECT_EQ(s.ImV1, 0.0);
    expectNear(s.ReZout, 38.9722);
    expectNear(s.ImZout, -266.348);
    expectNear(s.ReV2, 0.442856);
    expectNear(s.ImV2, 6.31909);
    expectNear(s.P, 0.802540);
    // Zi is the same as with Ze = 50 because it depends on the load, not on the generator; Zout
    // above does change with Ze.
    expectNear(s.ReZi, 45.1315405, 1e-8);
    expectNear(s.ImZi, -2.99881696, 1e-8);
}

TEST(AnalyzeCircuit, doubling_E_doubles_the_voltages_and_quadruples_the_power)
{
    CircuitState once = defaults(50, 0, 50, 0);
    CircuitState twice = once;
    twice.E = 2;
    for (CircuitState* s : {&once, &twice}) {
        AnalyzeCircuit(*s);
        ComputeLoadPower(*s);
    }
    // Doubling only moves the binary exponent, so these comparisons can be exact.
    EXPECT_EQ(twice.ReV1, 2 * once.ReV1);
    EXPECT_EQ(twice.ImV2, 2 * once.ImV2);
    expectNear(twice.P, 4 * once.P, 1e-15);
    EXPECT_EQ(twice.ReZi, once.ReZi);
    EXPECT_EQ(twice.ImZout, once.ImZout);
}

TEST(ComputeLoadPower, negative_load_resistance_gives_negative_power)
{
    CircuitState s = defaults(50, 0, -20, 0);
    AnalyzeCircuit(s);
    ComputeLoadPower(s);
    // The squared current cannot be negative, so the sign of P follows ReZL.
    EXPECT_LT(s.P, 0.0);
}

struct FaultCase
{
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    double reZe, imZe, reZL, imZL;
    FaultKind kind;
    FaultDivisor divisor;
    int step;
    bool inLoadPower;
};

class AnalysisFault : public testing::TestWithParam<FaultCase>
{
};

// Marks result fields before the run; finding it again, exactly, shows that the field was not
// written.
constexpr double kSentinel = 12345.0;

TEST_P(AnalysisFault, stops_at_its_step_keeping_earlier_fields)
{
    const FaultCase f = GetParam();
    CircuitState s = defaults(f.reZe, f.imZe, f.reZL, f.imZL);
    s.ReZi = s.ReZout = s.ReV2 = s.ReV1 = s.P = kSentinel;
    try {
        AnalyzeCircuit(s);
        ComputeLoadPower(s);
        // FAIL returns from the test body, so the checks after the catch run only once a fault has
        // been caught.
        FAIL() << "no fault";
    } catch (const ArithmeticFault& fault) {
        EXPECT_EQ(fault.kind(), f.kind);
        EXPECT_EQ(fault.divisor(), f.divisor);
        EXPECT_EQ(fault.step(), f.step);
        EXPECT_EQ(fault.inLoadPower(), f.inLoadPower);
    }
    // Steps 1..3 always ran; results of the failing step and later ones are untouched.
    EXPECT_NEAR(s.ReDetZ, 5416.0364, 1e-9);
    // Rows that stop at step 7 or 9 skip this check, since they get past the computation of Zi.
    if (f.step <= 5 && !f.inLoadPower) {
        EXPECT_EQ(s.ReZi, kSentinel);
    }
    if (f.step <= 7 && !f.inLoadPower) {
        EXPECT_EQ(s.ReZout, kSentinel);
    }
    if (!f.inLoadPower) {
        EXPECT_EQ(s.ReV1, kSentinel);
    }
    // Holds for every row: a fault in AnalyzeCircuit leaves ComputeLoadPower uncalled.
    EXPECT_EQ(s.P, kSentinel);
}

// Ze = -Zi needs Zi of the default load: compute it once.
FaultCase zeMinusZi()
{
    CircuitState s = defaults(50, 0, 50, 0);
    AnalyzeCircuit(s);
    // The load must stay 50 + j0 as above, since Zi depends on it. Negation is exact, so Ze + Zi
    // cancels to exactly zero.
    return {"Ze_equal_to_minus_Zi", -s.ReZi, -s.ImZi, 50, 0, FaultKind::ZeroDivisor,
            FaultDivisor::ZePlusZi, 9,       false};
}

// The zero divisors come from exact cancellation: z22 is 80 - j5.19 and z11 is 8.71 + j19.06. The
// overflow rows use finite inputs whose products are not: 1e160 squared is 1e320, beyond the
// largest double of about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Table, AnalysisFault,
    testing::Values(FaultCase{"ZL_equal_to_minus_z22", 50, 0, -80, 5.19, FaultKind::ZeroDivisor,
                              FaultDivisor::ZLPlusZ22, 5, false},
                    FaultCase{"Ze_equal_to_minus_z11", -8.71, -19.06, 50, 0, FaultKind::ZeroDivisor,
                              FaultDivisor::ZePlusZ11, 7, false},
                    zeMinusZi(),
                    FaultCase{"huge_load_overflows_the_product", 50, 0, 1e308, 0,
                              FaultKind::OutOfRange, FaultDivisor::None, 4, false},
                    FaultCase{"huge_generator_overflows_the_divisor_square", 1e160, 0, 50, 0,
                              FaultKind::OutOfRange, FaultDivisor::ZePlusZ11, 7, false}),
    [](const testing::TestParamInfo<FaultCase>& param) { return param.param.name; });

TEST(ComputeLoadPower, zero_load_current_divisor_is_a_fault_of_its_own)
{
    // Zi + Ze = 0 is caught in the analysis first; reach the load power divisor
    // directly by handing it a Zi that cancels Ze.
    CircuitState s = defaults(10, 5, 50, 0);
    s.ReZi = -10;
    s.ImZi = -5;
    try {
        ComputeLoadPower(s);
        FAIL() << "no fault";
    } catch (const ArithmeticFault& fault) {
        EXPECT_EQ(fault.kind(), FaultKind::ZeroDivisor);
        // The same zero sum of Ze and Zi is reported as ZePlusZi by the analysis, so the divisor
        // tells the two places apart.
        EXPECT_EQ(fault.divisor(), FaultDivisor::LoadCurrentDivisor);
        EXPECT_TRUE(fault.inLoadPower());
    }
}

} // namespace
