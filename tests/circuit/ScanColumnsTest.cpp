// SPDX-License-Identifier: GPL-3.0-or-later
#include "CircuitState.h"
#include "CpuCount.h"
#include "SameState.h"
#include "Search.h"
#include "StartUpTwoPort.h"
#include "SweepDecimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <vector>

// Checks that finding the maximum power and reducing the samples to columns in one pass gives the
// same result as doing them one after the other. Generated power patterns, short inputs and a real
// sweep are each run both ways from equal states, and the indices, the bits of the maximum and the
// columns are compared. The patterns aim at ties, signed zeros and NaNs, where the order in which
// chunks are merged could show. This printer stands outside the unnamed namespace so that the test
// library can find it by the argument's type.
static void PrintTo(const SweepColumn& c, std::ostream* os)
{
    *os << "{" << c.first << ".." << c.last << " min " << c.minIndex << " max " << c.maxIndex
        << "}";
}

namespace {

// The scan and the columns in one pass against the two passes they stand
// for: FindMaximumPower on one thread and DecimateSweep.
void expectSameAsTwoPasses(const std::vector<double>& values, int columns, int threads)
{
    // The values hold N + 2 elements, so there must be at least two. Samples 0 to N count and the
    // last element is spare.
    CircuitState fused;
    SetSamples(fused.PowerSamples, values);
    fused.SampleCount = static_cast<std::int32_t>(values.size()) - 2;
    // Values no scan would choose, so an index that only one of the two ways writes shows up as a
    // difference.
    fused.MaxIndex = -7;
    fused.SampleIndex = -5;
    CircuitState plain = fused;

    std::vector<SweepColumn> got{{1, 2, 3, 4}}; // replaced, not appended to
    FindMaximumPowerAndColumns(fused, columns, got, threads);
    FindMaximumPower(plain, 1);
    // N + 1 samples, without the spare element: 299995 values give N = 299993 and 299994 samples.
    const auto samples = static_cast<std::size_t>(plain.SampleCount) + 1;
    const std::vector<SweepColumn> expected =
        DecimateSweep(std::span<const double>(plain.PowerSamples.data(), samples), columns, 1);

    EXPECT_EQ(fused.MaxIndex, plain.MaxIndex);
    EXPECT_TRUE(SameBits(fused.MaxPower, plain.MaxPower));
    EXPECT_EQ(fused.SampleIndex, plain.SampleIndex);
    EXPECT_EQ(got, expected);
}

// A named pattern of powers. The function is called once for each index in rising order, and
// patterns that draw from the generator depend on that order.
struct Powers
{
    std::string name;
    std::function<double(std::mt19937_64&, std::size_t)> value;
};

void PrintTo(const Powers& row, std::ostream* os)
{
    *os << row.name;
}

// One thread, small counts that mostly do not divide the samples evenly, and as many as this
// machine can use.
std::vector<int> threadCounts()
{
    return {1, 2, 3, 7, UsableCpuCount()};
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Scan chunks start at multiples of 8 samples: maxima on both sides of each
// possible boundary, and equal minima everywhere.
double tiesAtChunkBoundaries(std::mt19937_64&, std::size_t i)
{
    // Samples 7 and 8, 15 and 16 and so on hold 5.0. As the later of equal maxima wins, merging
    // chunks in the wrong order would pick another index.
    return i % 8 == 7 || i % 8 == 0 ? 5.0 : 1.0;
}

const Powers kPowers[] = {
    {"peak",
     [](auto&, std::size_t i) {
         // A single smooth peak of 0.25 at sample 123456, down to half, 0.125, at 900 samples to
         // either side.
         const double x = (static_cast<double>(i) - 123456.0) / 900.0;
         return 0.25 / (1.0 + x * x);
     }},
    {"few_values", [](auto& r, std::size_t) { return static_cast<double>(r() % 4); }},
    {"ties_at_chunk_boundaries", tiesAtChunkBoundaries},
    {"all_equal", [](auto&, std::size_t) { return 1.5; }},
    {"signed_zeros_and_negatives",
     [](auto& r, std::size_t) {
         // 0.0 and -0.0 tie as maxima but differ in their bits, so the comparison of MaxPower
         // shows which of them was kept.
         const double v[] = {0.0, -0.0, -1.0};
         return v[r() % 3];
     }},
    {"NaNs_between",
     [](auto& r, std::size_t i) { return i > 0 && r() % 2 ? kNaN : static_cast<double>(r() % 3); }},
    {"NaN_first",
     [](auto& r, std::size_t i) { return i == 0 ? kNaN : static_cast<double>(r() % 3); }},
    // Longer than a column of 317 and than a chunk of 7 threads.
    {"a_run_of_NaNs", [](auto& r, std::size_t i) {
         // 59000 samples without a number. With 317 columns a column has about 946 samples, so
         // dozens of columns in a row see nothing but NaN.
         return i >= 1000 && i < 60000 ? kNaN : static_cast<double>(r() % 3);
     }}};

// 317 columns and 7 threads: column and chunk boundaries fall everywhere.
const int kColumns[] = {1, 317};

class ScanColumns : public testing::TestWithParam<std::tuple<int, Powers, int>>
{
};

TEST_P(ScanColumns, equal_the_scan_and_the_decimation_bit_for_bit)
{
    const auto& [threads, powers, columns] = GetParam();
    // A fixed seed makes the sequence the same on each run, so a failure can be repeated.
    std::mt19937_64 random(11);
    constexpr std::size_t count = 299993 + 2; // N + 2, N prime
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = powers.value(random, i);
    expectSameAsTwoPasses(values, columns, threads);
}

// Five thread counts, eight patterns and two column counts make 80 tests.
INSTANTIATE_TEST_SUITE_P(Table, ScanColumns,
                         testing::Combine(testing::ValuesIn(threadCounts()),
                                          testing::ValuesIn(kPowers), testing::ValuesIn(kColumns)),
                         [](const auto& row) {
                             const int threads = std::get<0>(row.param);
                             return (threads == UsableCpuCount() ? "all"
                                                                 : std::to_string(threads)) +
                                    "_threads_" + std::get<1>(row.param).name + "_" +
                                    std::to_string(std::get<2>(row.param)) + "_columns";
                         });

// Few samples: more columns and more threads than samples, one sample.
class ScanColumnsFewSamples : public testing::TestWithParam<int>
{
};

TEST_P(ScanColumnsFewSamples, equal_the_scan_and_the_decimation_bit_for_bit)
{
    const int threads = GetParam();
    std::mt19937_64 random(5);
    // Two values mean N = 0, a single sample; the others give 2, 14 and 1000 samples.
    for (const std::size_t count :
         {std::size_t{2}, std::size_t{3}, std::size_t{15}, std::size_t{1001}}) {
        std::vector<double> values(count);
        for (double& v : values)
            v = static_cast<double>(random() % 3);
        // The last choice exceeds the number of samples at each size: 2 values hold one sample, to
        // be spread over 7 columns.
        for (const int columns : {1, 2, 317, static_cast<int>(count) + 5}) {
            SCOPED_TRACE("N " + std::to_string(count - 2) + ", columns " + std::to_string(columns));
            expectSameAsTwoPasses(values, columns, threads);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, ScanColumnsFewSamples, testing::ValuesIn(threadCounts()));

// A real sweep, on the threads the program picks.
TEST(ScanColumns, of_the_start_up_sweep_equal_the_two_passes)
{
    CircuitState s;
    SetStartUpTwoPort(s);
    // N = 2097152. It is set before the arrays are reset, as the reset is given nothing but the
    // state.
    s.SampleCount = 1 << 21;
    s.K = 10;
    ResetSampleArrays(s);
    SweepGeneratorReactance(s);
    // Copied after the sweep, so both ways scan the same powers and start from the same fields.
    CircuitState plain = s;
    std::vector<SweepColumn> got;
    FindMaximumPowerAndColumns(s, 260, got);
    FindMaximumPower(plain, 1);
    EXPECT_EQ(s.MaxIndex, plain.MaxIndex);
    EXPECT_TRUE(SameBits(s.MaxPower, plain.MaxPower));
    const auto samples = static_cast<std::size_t>(plain.SampleCount) + 1;
    EXPECT_EQ(got,
              DecimateSweep(std::span<const double>(plain.PowerSamples.data(), samples), 260, 1));
}

} // namespace
