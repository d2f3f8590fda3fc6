// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArithmeticFault.h"
#include "CircuitState.h"
#include "CpuCount.h"
#include "SameState.h"
#include "Search.h"
#include "SearchProgress.h"
#include "StartUpTwoPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

CircuitState prepared(std::int32_t n, const std::function<void(CircuitState&)>& change = {})
{
    CircuitState s;
    SetStartUpTwoPort(s);
    s.SampleCount = n;
    s.K = 10;
    if (change)
        change(s);
    ResetSampleArrays(s);
    return s;
}

std::vector<int> threadCounts()
{
    return {1, 2, 3, 7, UsableCpuCount()};
}

std::string threadsName(int threads)
{
    return threads == UsableCpuCount() ? "all_" + std::to_string(threads) : std::to_string(threads);
}

// N prime, so no chunk and no block ends evenly.
constexpr std::int32_t kPrimeN = 100003;

class SweepOnThreads : public testing::TestWithParam<int>
{
};

TEST_P(SweepOnThreads, leaves_every_bit_as_the_reference_does)
{
    for (const std::int16_t k : {std::int16_t{10}, std::int16_t{-7}}) {
        SCOPED_TRACE(k);
        CircuitState fast = prepared(kPrimeN, [k](CircuitState& s) { s.K = k; });
        CircuitState reference = fast;
        SearchProgress progress;
        SweepGeneratorReactance(fast, &progress, GetParam());
        FindMaximumPower(fast, GetParam());
        SweepGeneratorReactanceReference(reference);
        FindMaximumPower(reference, 1);
        ExpectSameState(fast, reference, fast.PowerSamples.size() - 1);
        EXPECT_EQ(progress.samplesDone.load(), std::int64_t{kPrimeN} + 1);
    }
}

TEST_P(SweepOnThreads, stops_at_once_on_a_cancel_requested_before)
{
    CircuitState s = prepared(kPrimeN);
    SearchProgress progress;
    progress.cancelRequested = true;
    EXPECT_THROW(SweepGeneratorReactance(s, &progress, GetParam()), SearchCancelled);
    EXPECT_EQ(progress.samplesDone.load(), 0);
}

TEST_P(SweepOnThreads, stops_on_a_cancel_requested_while_it_runs)
{
    // The cancel comes as soon as the first samples are counted; a loaded
    // machine may keep the watcher off the CPU until the run is over, so it
    // gets a few tries.
    constexpr std::int32_t n = 4000000;
    CircuitState s = prepared(n);
    bool cancelled = false;
    for (int attempt = 0; attempt < 5 && !cancelled; ++attempt) {
        SearchProgress progress;
        std::jthread watcher([&progress](const std::stop_token& stop) {
            while (progress.samplesDone.load() == 0 && !stop.stop_requested())
                std::this_thread::yield();
            progress.cancelRequested = true;
        });
        try {
            SweepGeneratorReactance(s, &progress, GetParam());
            EXPECT_EQ(progress.samplesDone.load(), std::int64_t{n} + 1);
        } catch (const SearchCancelled&) {
            cancelled = true;
            EXPECT_LT(progress.samplesDone.load(), std::int64_t{n} + 1);
        }
    }
    EXPECT_TRUE(cancelled);
}

INSTANTIATE_TEST_SUITE_P(Threads, SweepOnThreads, testing::ValuesIn(threadCounts()),
                         [](const auto& row) { return threadsName(row.param); });

// The arrays' first fault placed at a sample chosen by where the chunks of
// that many threads start. X runs from -Im(z11) up to +Im(z11) (k = 1), so
// Im(z11) + X grows with the sample and its square overflows from the
// sample on whose Im(z11) is chosen for; every later sample faults too,
// in every later chunk.
struct PlacedFault
{
    std::string name;
    int threads;
    std::int32_t n;
    std::function<std::int64_t(const std::vector<std::int64_t>& starts)> sample;
};

// Test names only, not the raw bytes, in failure messages.
void PrintTo(const PlacedFault& row, std::ostream* os)
{
    *os << row.name;
}

class SweepFaultOnThreads : public testing::TestWithParam<PlacedFault>
{
};

TEST_P(SweepFaultOnThreads, names_the_lowest_sample_and_leaves_the_fields_as_the_reference)
{
    const PlacedFault& placed = GetParam();
    const std::vector<std::int64_t> starts = SweepChunkStarts(placed.n, placed.threads);
    ASSERT_EQ(starts.size(), static_cast<std::size_t>(placed.threads) + 1);
    const std::int64_t sample = placed.sample(starts);
    ASSERT_GT(sample, 0);
    CircuitState fast = prepared(placed.n, [&](CircuitState& s) {
        s.ReZ11 = 1;
        s.ReZ12 = 1;
        s.ImZ12 = 0;
        s.ReZ21 = 1;
        s.ImZ21 = 0;
        s.ReZ22 = 80;
        s.ImZ22 = 0;
        s.K = 1;
        const double half = placed.n / 2.0;
        s.ImZ11 = std::sqrt(DBL_MAX) * half / (static_cast<double>(sample) - 0.5);
    });
    fast.MaxIndex = 17;
    CircuitState reference = fast;
    std::optional<ArithmeticFault> fault;
    try {
        SweepGeneratorReactance(fast, nullptr, placed.threads);
    } catch (const ArithmeticFault& thrown) {
        fault = thrown;
    }
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->sample(), sample);
    EXPECT_EQ(fault->kind(), FaultKind::OutOfRange);
    EXPECT_EQ(fault->divisor(), FaultDivisor::Z11PlusZe);
    EXPECT_THROW(SweepGeneratorReactanceReference(reference), ArithmeticFault);
    ExpectSameState(fast, reference, static_cast<std::size_t>(sample) + 1);
}

const std::int64_t kBlockLength = 32;

INSTANTIATE_TEST_SUITE_P(
    Table, SweepFaultOnThreads,
    testing::Values(
        PlacedFault{"first_of_a_chunk", 3, kPrimeN, [](const auto& s) { return s[1]; }},
        PlacedFault{"last_of_a_chunk", 3, kPrimeN, [](const auto& s) { return s[2] - 1; }},
        PlacedFault{"first_of_a_block", 7, kPrimeN,
                    [](const auto& s) { return s[3] + 5 * kBlockLength; }},
        PlacedFault{"last_of_a_block", 7, kPrimeN,
                    [](const auto& s) { return s[3] + 5 * kBlockLength - 1; }},
        PlacedFault{"second_of_the_first_chunk", 7, kPrimeN, [](const auto&) { return 1; }},
        PlacedFault{"last_of_the_short_last_block", 2, kPrimeN,
                    [](const auto& s) { return s[2] - 1; }},
        PlacedFault{"only_the_last_sample", 2, kPrimeN, [](const auto& s) { return s[2]; }},
        PlacedFault{"one_thread_at_a_block_start", 1, 5000,
                    [](const auto&) { return 100 * kBlockLength; }}),
    [](const auto& row) { return row.param.name; });

// A zero divisor at one sample only, with every other sample clean: with
// Re(z11) = 0, Im(z11) = 1 and k = 2, z11 + Ze is 0 at sample N/4.
TEST(SweepFaultOnThreads, single_zero_divisor_at_a_chunk_start_is_named)
{
    constexpr std::int32_t n = 4 * 32 * 100;
    ASSERT_EQ(SweepChunkStarts(n, 4)[1], n / 4);
    CircuitState fast = prepared(n, [](CircuitState& s) {
        s.ReZ11 = 0;
        s.ImZ11 = 1;
        s.K = 2;
    });
    CircuitState reference = fast;
    std::optional<ArithmeticFault> fault;
    try {
        SweepGeneratorReactance(fast, nullptr, 4);
    } catch (const ArithmeticFault& thrown) {
        fault = thrown;
    }
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->sample(), n / 4);
    EXPECT_EQ(fault->divisor(), FaultDivisor::Z11PlusZe);
    EXPECT_THROW(SweepGeneratorReactanceReference(reference), ArithmeticFault);
    ExpectSameState(fast, reference, n / 4 + 1);
}

// The scan on many threads against the scan in one pass, on powers with many
// ties (so the maxima lie in several chunks) and signed zeros.
struct Powers
{
    std::string name;
    std::function<double(std::mt19937_64&, std::size_t)> value;
};

// Test names only, not the raw bytes, in failure messages.
void PrintTo(const Powers& row, std::ostream* os)
{
    *os << row.name;
}

class ScanOnThreads : public testing::TestWithParam<std::tuple<int, Powers>>
{
};

TEST_P(ScanOnThreads, picks_the_sample_of_the_single_pass)
{
    const auto& [threads, powers] = GetParam();
    std::mt19937_64 random(7);
    constexpr std::size_t count = 300001; // N + 2, N = 299999
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = powers.value(random, i);
    CircuitState many;
    SetSamples(many.PowerSamples, values);
    many.SampleCount = static_cast<std::int32_t>(count) - 2;
    many.MaxIndex = -7;
    CircuitState one = many;
    FindMaximumPower(many, threads);
    FindMaximumPower(one, 1);
    EXPECT_EQ(many.MaxIndex, one.MaxIndex);
    EXPECT_TRUE(SameBits(many.MaxPower, one.MaxPower));
    EXPECT_EQ(many.SampleIndex, one.SampleIndex);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScanOnThreads,
    testing::Combine(
        testing::Values(2, 3, 7, 16),
        testing::Values(
            Powers{"all_equal", [](auto&, std::size_t) { return 1.5; }},
            Powers{"few_values", [](auto& r, std::size_t) { return static_cast<double>(r() % 4); }},
            Powers{"signed_zeros_and_negatives",
                   [](auto& r, std::size_t) {
                       const double v[] = {0.0, -0.0, -1.0};
                       return v[r() % 3];
                   }},
            Powers{"largest_first_only", [](auto&, std::size_t i) { return i == 0 ? 9.0 : 1.0; }},
            Powers{"NaN_first", [](auto&, std::size_t i) { return i == 0 ? NAN : 1.0; }},
            Powers{"NaNs_between",
                   [](auto& r,
                      std::size_t
                          i) { return i > 0 && r() % 2 ? NAN : static_cast<double>(r() % 3); }})),
    [](const auto& row) {
        return std::to_string(std::get<0>(row.param)) + "_threads_" + std::get<1>(row.param).name;
    });

// Right at a chunk boundary: equal maxima on both sides, the later wins.
TEST(ScanOnThreads, equal_maxima_on_both_sides_of_a_chunk_boundary_give_the_later)
{
    // 16 elements, N = 14, two chunks of 8: samples 0..7 and 8..14.
    std::vector<double> values(16, 1.0);
    values[7] = 5.0;
    values[8] = 5.0;
    values[15] = 99.0; // element N + 1 is not read
    CircuitState s;
    SetSamples(s.PowerSamples, values);
    s.SampleCount = 14;
    FindMaximumPower(s, 2);
    EXPECT_EQ(s.MaxIndex, 8);
    values[8] = 4.0;
    SetSamples(s.PowerSamples, values);
    FindMaximumPower(s, 2);
    EXPECT_EQ(s.MaxIndex, 7);
}

} // namespace
