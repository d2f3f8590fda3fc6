// SPDX-License-Identifier: GPL-3.0-or-later
#include "Search.h"
#include "ArithmeticFault.h"
#include "CircuitState.h"
#include "SameState.h"
#include "StartUpTwoPort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// The start-up inputs of the window, with fresh arrays for N samples.
CircuitState defaults(std::int32_t n = 10000, std::int16_t k = 10)
{
    CircuitState s;
    SetStartUpTwoPort(s);
    s.SampleCount = n;
    s.K = k;
    ResetSampleArrays(s);
    return s;
}

void search(CircuitState& s)
{
    SweepGeneratorReactance(s);
    FindMaximumPower(s);
}

// Agreement to the six digits the reference values carry.
void expectNear(double actual, double expected)
{
    EXPECT_NEAR(actual, expected, std::fabs(expected) * 2e-6) << expected;
}

struct Sample
{
    std::int32_t index;
    double x, reZL, imZL, power;
};

void expectSample(const CircuitState& s, const Sample& e)
{
    SCOPED_TRACE("sample " + std::to_string(e.index));
    const auto i = static_cast<std::size_t>(e.index);
    expectNear(s.ImZeSamples[i], e.x);
    expectNear(s.ReZLSamples[i], e.reZL);
    expectNear(s.ImZLSamples[i], e.imZL);
    expectNear(s.PowerSamples[i], e.power);
}

TEST(Search, default_inputs_choose_sample_5001)
{
    CircuitState s = defaults();
    search(s);
    EXPECT_EQ(s.MaxIndex, 5001);
    EXPECT_EQ(s.MaxPower, s.PowerSamples[5001]);
    expectSample(s, {5001, 0.03812, 38.8432, 265.885, 8.11946});
    expectSample(s, {0, -190.6, 99.1373, -20.7726, 0.0475119});
    expectSample(s, {10000, 190.6, 66.3598, 27.7938, 0.0475558});
    EXPECT_EQ(s.ImZeSamples[5000], 0.0);
    expectNear(s.PowerSamples[5000], 8.11938);
    expectNear(s.PowerSamples[5002], 8.11942);
    EXPECT_EQ(s.SampleIndex, 10000);
}

TEST(Search, five_samples_choose_sample_3_on_a_symmetric_grid)
{
    CircuitState s = defaults(5);
    search(s);
    EXPECT_EQ(s.MaxIndex, 3);
    expectSample(s, {3, 38.12, 39.7845, 92.1189, 1.04406});
    const double grid[] = {-190.6, -114.36, -38.12, 38.12, 114.36, 190.6};
    for (std::size_t i = 0; i < 6; ++i)
        expectNear(s.ImZeSamples[i], grid[i]);
}

TEST(Search, one_step_gives_the_two_ends_of_the_range)
{
    CircuitState s = defaults(1);
    search(s);
    EXPECT_EQ(s.ImZeSamples[0], -190.6);
    EXPECT_EQ(s.ImZeSamples[1], 190.6);
}

TEST(Search, negative_k_mirrors_the_grid_and_chooses_sample_4999)
{
    CircuitState s = defaults(10000, -10);
    search(s);
    EXPECT_EQ(s.MaxIndex, 4999);
    expectSample(s, {4999, 0.03812, 38.8432, 265.885, 8.11946});
}

struct EqualPowers
{
    const char* name;
    std::function<void(CircuitState&)> change;
};

class SearchWithEqualPowers : public testing::TestWithParam<EqualPowers>
{
};

TEST_P(SearchWithEqualPowers, chooses_the_last_sample)
{
    CircuitState s = defaults(10000);
    GetParam().change(s);
    search(s);
    EXPECT_EQ(s.MaxIndex, 10000);
    EXPECT_EQ(s.MaxPower, s.PowerSamples[0]);
}

INSTANTIATE_TEST_SUITE_P(Table, SearchWithEqualPowers,
                         testing::Values(EqualPowers{"k_zero", [](CircuitState& s) { s.K = 0; }},
                                         EqualPowers{"ImZ11_zero",
                                                     [](CircuitState& s) { s.ImZ11 = 0; }},
                                         EqualPowers{"E_zero", [](CircuitState& s) { s.E = 0; }}),
                         [](const auto& row) { return std::string(row.param.name); });

struct Scan
{
    const char* name;
    std::vector<double> powers; // N + 1 samples, then the unused element N + 1
    std::int32_t expected;
};

class FindMaximumPowerScan : public testing::TestWithParam<Scan>
{
};

TEST_P(FindMaximumPowerScan, picks_the_last_of_the_largest_powers)
{
    CircuitState s;
    SetSamples(s.PowerSamples, GetParam().powers);
    s.SampleCount = static_cast<std::int32_t>(s.PowerSamples.size()) - 2;
    s.MaxIndex = -7;
    FindMaximumPower(s);
    EXPECT_EQ(s.MaxIndex, GetParam().expected);
    EXPECT_TRUE(SameBits(s.MaxPower, s.PowerSamples[static_cast<std::size_t>(s.MaxIndex)]));
    EXPECT_EQ(s.SampleIndex, s.SampleCount);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FindMaximumPowerScan,
    testing::Values(Scan{"rising_then_falling", {1, 3, 5, 4, 2, 99}, 2},
                    Scan{"tie_goes_to_the_later_sample", {1, 5, 2, 5, 3, 0}, 3},
                    Scan{"first_is_largest", {9, 5, 2, 0}, 0},
                    Scan{"all_negative", {-5, -1, -3, -1, -8, 0}, 3},
                    Scan{"negative_zero_ties_with_zero", {-1, 0.0, -0.0, -2, 0}, 2},
                    Scan{"element_after_N_is_not_read", {1, 2, 3, 1000}, 2}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FindMaximumPower, keeps_an_earlier_index_when_there_is_no_sample)
{
    CircuitState s;
    s.SampleCount = -1;
    SetSamples(s.PowerSamples, {0.0});
    s.MaxIndex = 42;
    FindMaximumPower(s);
    EXPECT_EQ(s.MaxIndex, 42);
}

// Inputs for the comparison of the fast sweep with the reference.
struct Inputs
{
    std::string name;
    std::function<void(CircuitState&)> change;
};

CircuitState prepared(const Inputs& inputs)
{
    CircuitState s = defaults();
    inputs.change(s);
    ResetSampleArrays(s);
    return s;
}

class FastSweep : public testing::TestWithParam<Inputs>
{
};

TEST_P(FastSweep, leaves_every_double_as_the_reference_does)
{
    CircuitState fast = prepared(GetParam());
    CircuitState reference = fast;
    search(fast);
    SweepGeneratorReactanceReference(reference);
    FindMaximumPower(reference);
    ExpectSameState(fast, reference, fast.PowerSamples.size() - 1);
}

std::vector<Inputs> comparisonInputs()
{
    std::vector<Inputs> inputs = {
        {"default", [](CircuitState&) {}},
        {"N_odd", [](CircuitState& s) { s.SampleCount = 10001; }},
        {"negative_k", [](CircuitState& s) { s.K = -10; }},
        {"N_1", [](CircuitState& s) { s.SampleCount = 1; }},
        {"N_2", [](CircuitState& s) { s.SampleCount = 2; }},
        // Around the length of the blocks the fast sweep works in.
        {"N_63", [](CircuitState& s) { s.SampleCount = 63; }},
        {"N_64", [](CircuitState& s) { s.SampleCount = 64; }},
        {"N_65", [](CircuitState& s) { s.SampleCount = 65; }},
        {"N_129", [](CircuitState& s) { s.SampleCount = 129; }},
        {"largest_k", [](CircuitState& s) { s.K = 32767; }},
        {"negative_Re_Zout", [](CircuitState& s) { s.ReZ22 = -80; }},
        // Tiny and huge values that stay finite: subnormal powers and
        // divisors near the edge of the double range.
        {"tiny_E", [](CircuitState& s) { s.E = 1e-300; }},
        {"huge_reactance", [](CircuitState& s) { s.ImZ11 = 1e150; }},
    };
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> part(-200.0, 200.0);
    std::uniform_int_distribution<int> k(-100, 100);
    std::uniform_int_distribution<std::int32_t> n(1, 3000);
    for (int c = 0; c < 8; ++c) {
        const double values[] = {part(random), part(random), part(random),
                                 part(random), part(random), part(random),
                                 part(random), part(random), part(random)};
        const auto kk = static_cast<std::int16_t>(k(random));
        const std::int32_t nn = n(random);
        inputs.push_back({"random_" + std::to_string(c), [=](CircuitState& s) {
                              s.E = values[0];
                              s.ReZ11 = values[1];
                              s.ImZ11 = values[2];
                              s.ReZ12 = values[3];
                              s.ImZ12 = values[4];
                              s.ReZ21 = values[5];
                              s.ImZ21 = values[6];
                              s.ReZ22 = values[7];
                              s.ImZ22 = values[8];
                              s.K = kk;
                              s.SampleCount = nn;
                          }});
    }
    return inputs;
}

INSTANTIATE_TEST_SUITE_P(Table, FastSweep, testing::ValuesIn(comparisonInputs()),
                         [](const auto& row) { return row.param.name; });

struct Fault
{
    std::string name;
    std::function<void(CircuitState&)> change;
    std::int32_t sample;
    FaultKind kind;
    FaultDivisor divisor;
};

class SweepFault : public testing::TestWithParam<Fault>
{
};

std::optional<ArithmeticFault> faultOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const ArithmeticFault& fault) {
        return fault;
    }
    return std::nullopt;
}

TEST_P(SweepFault, stops_at_its_sample_in_both_sweeps_alike)
{
    const Fault& expected = GetParam();
    CircuitState fast = prepared({expected.name, expected.change});
    fast.MaxIndex = 17;
    CircuitState reference = fast;
    const auto fastFault = faultOf([&] { SweepGeneratorReactance(fast); });
    const auto referenceFault = faultOf([&] { SweepGeneratorReactanceReference(reference); });
    ASSERT_TRUE(fastFault.has_value());
    ASSERT_TRUE(referenceFault.has_value());
    EXPECT_EQ(fastFault->sample(), expected.sample);
    EXPECT_EQ(fastFault->kind(), expected.kind);
    EXPECT_EQ(fastFault->divisor(), expected.divisor);
    EXPECT_EQ(referenceFault->sample(), expected.sample);
    EXPECT_EQ(referenceFault->kind(), expected.kind);
    EXPECT_EQ(referenceFault->divisor(), expected.divisor);
    // The arrays are filled the same way up to the sample; what comes after
    // it is never shown.
    ExpectSameState(fast, reference, static_cast<std::size_t>(expected.sample) + 1);
    EXPECT_EQ(fast.MaxIndex, 17);
}

// Inputs with exact zeros: with k = 2, N = 1000 and Im(z11) = 1, sample 250
// has X = -1 exactly.
void exactGrid(CircuitState& s, double reZ11, double z21, double z22, std::int16_t k)
{
    s.ReZ11 = reZ11;
    s.ImZ11 = 1;
    s.ReZ12 = 1;
    s.ImZ12 = 0;
    s.ReZ21 = z21;
    s.ImZ21 = 0;
    s.ReZ22 = z22;
    s.ImZ22 = 0;
    s.K = k;
    s.SampleCount = 1000;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SweepFault,
    testing::Values(Fault{"N_zero_divides_by_half_of_N", [](CircuitState& s) { s.SampleCount = 0; },
                          0, FaultKind::ZeroDivisor, FaultDivisor::HalfSampleCount},
                    Fault{"Re_z11_zero_and_k_1_cancel_z11_at_sample_0",
                          [](CircuitState& s) {
                              s.ReZ11 = 0;
                              s.K = 1;
                          },
                          0, FaultKind::ZeroDivisor, FaultDivisor::Z11PlusZe},
                    Fault{"z11_plus_Ze_zero_inside_a_block",
                          [](CircuitState& s) { exactGrid(s, 0, 1, 1, 2); }, 250,
                          FaultKind::ZeroDivisor, FaultDivisor::Z11PlusZe},
                    // k = 4: X = -1 at sample 375, q = 4, Zout = -2, so z22 + ZL = 0.
                    Fault{"z22_plus_ZL_zero_inside_a_block",
                          [](CircuitState& s) { exactGrid(s, 0.5, 2, 2, 4); }, 375,
                          FaultKind::ZeroDivisor, FaultDivisor::Z22PlusZL},
                    // X = -1 at sample 250: Zout = 0, ZL = 0, Zi = j, so Zi + Ze = 0.
                    Fault{"Zi_plus_Ze_zero_inside_a_block",
                          [](CircuitState& s) { exactGrid(s, 1, 1, 1, 2); }, 250,
                          FaultKind::ZeroDivisor, FaultDivisor::ZiPlusZe},
                    Fault{"z11_plus_Ze_squared_overflows",
                          [](CircuitState& s) {
                              exactGrid(s, 1, 1, 80, 1);
                              s.ImZ11 = 1e154;
                          },
                          671, FaultKind::OutOfRange, FaultDivisor::Z11PlusZe},
                    // At sample 250 z11 + Ze = 1e-6, so |z22 + ZL|^2 = 1e312 overflows
                    // while every numerator stays finite: both quotients, the current and
                    // the power would read 0 without a fault.
                    Fault{"z22_plus_ZL_squared_overflows_under_finite_numerators",
                          [](CircuitState& s) {
                              exactGrid(s, 1e-6, 1e75, 80, 2);
                              s.ReZ12 = 1e75;
                          },
                          250, FaultKind::OutOfRange, FaultDivisor::Z22PlusZL},
                    Fault{"k_times_Im_z11_overflows",
                          [](CircuitState& s) {
                              s.ImZ11 = 1e305;
                              s.K = 10000;
                          },
                          0, FaultKind::OutOfRange, FaultDivisor::HalfSampleCount},
                    Fault{"z12_z21_overflows",
                          [](CircuitState& s) {
                              s.ReZ12 = 1e200;
                              s.ReZ21 = 1e200;
                          },
                          0, FaultKind::OutOfRange, FaultDivisor::None}),
    [](const auto& row) { return row.param.name; });

TEST(ResetSampleArrays, makes_N_plus_2_elements_whatever_the_arrays_held)
{
    CircuitState s = defaults(1000);
    search(s);
    for (const std::int32_t n : {990, 300000, 5000, -1, 3}) {
        s.SampleCount = n;
        ResetSampleArrays(s);
        for (const auto* array :
             {&s.ImZeSamples, &s.ReZLSamples, &s.ImZLSamples, &s.PowerSamples}) {
            ASSERT_EQ(array->size(), static_cast<std::size_t>(n + 2));
            // Large arrays lie on whole huge pages.
            const auto address = reinterpret_cast<std::uintptr_t>(array->data());
            if (array->size() * sizeof(double) >= (2u << 20)) {
                EXPECT_EQ(address % (2u << 20), 0u);
            } else if (!array->empty()) {
                EXPECT_EQ(address % 4096, 0u);
            }
        }
        EXPECT_GE(HeldSampleArrayBytes(s), SampleArrayBytes(n)) << n;
    }
}

TEST(ResetSampleArrays, gives_back_storage_when_N_drops_a_lot)
{
    CircuitState s = defaults(1000000);
    EXPECT_EQ(HeldSampleArrayBytes(s), SampleArrayBytes(1000000));
    s.SampleCount = 10;
    ResetSampleArrays(s);
    EXPECT_LE(HeldSampleArrayBytes(s),
              SampleArrayBytes(10) + 4 * sizeof(double) * kSampleArraySlack);
}

// 8 bytes an element, each array rounded up to 4 KiB below 2 MiB and to
// 2 MiB from there on.
TEST(SampleArrayBytes, counts_each_array_rounded_up_to_its_pages)
{
    EXPECT_EQ(SampleArrayBytes(-1), 4u * 4096);
    EXPECT_EQ(SampleArrayBytes(10000), 4u * 20 * 4096);
    EXPECT_EQ(SampleArrayBytes(262142), 4u * (2u << 20));
    EXPECT_EQ(SampleArrayBytes(262143), 4u * (4u << 20));
    EXPECT_EQ(SampleArrayBytes(2147483646), 68719476736u);
}

} // namespace
