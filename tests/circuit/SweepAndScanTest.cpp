// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArithmeticFault.h"
#include "CircuitState.h"
#include "CpuCount.h"
#include "SameState.h"
#include "Search.h"
#include "SearchProgress.h"
#include "StartUpTwoPort.h"
#include "SweepDecimation.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <vector>

static void PrintTo(const SweepColumn& c, std::ostream* os)
{
    *os << "{" << c.first << ".." << c.last << " min " << c.minIndex << " max " << c.maxIndex
        << "}";
}

namespace {

// How a run ended: no throw, a fault (its sample, kind and divisor) or a cancel.
struct Ending
{
    std::string what = "returned";
    std::int32_t sample = -1;
    FaultKind kind{};
    FaultDivisor divisor{};

    bool faulted() const { return what == "fault"; }
    friend bool operator==(const Ending&, const Ending&) = default;
};

void PrintTo(const Ending& e, std::ostream* os)
{
    *os << e.what << " " << e.sample;
}

Ending endingOf(const std::function<void()>& run)
{
    Ending ending;
    try {
        run();
    } catch (const ArithmeticFault& fault) {
        ending = {"fault", fault.sample(), fault.kind(), fault.divisor()};
    } catch (const SearchCancelled&) {
        ending.what = "cancelled";
    }
    return ending;
}

// Sweeps that end in every way the fused pass handles apart: ties over
// every chunk border, a fault in a later chunk while an earlier one holds
// the largest power, a cancel, and the runs that take the reference alone.
struct Run
{
    std::string name;
    std::int32_t n;
    std::function<void(CircuitState&)> change;
    bool cancel = false;
};

void PrintTo(const Run& row, std::ostream* os)
{
    *os << row.name;
}

// Overflow of (Im(z11) + X)^2 from `sample` on, k = 1: every later sample
// faults, in every later chunk, while the earlier ones are clean.
std::function<void(CircuitState&)> overflowFrom(std::int32_t n, std::int64_t sample)
{
    return [n, sample](CircuitState& s) {
        s.ReZ11 = 1;
        s.ReZ12 = 1;
        s.ImZ12 = 0;
        s.ReZ21 = 1;
        s.ImZ21 = 0;
        s.ReZ22 = 80;
        s.ImZ22 = 0;
        s.K = 1;
        s.ImZ11 = std::sqrt(DBL_MAX) * (n / 2.0) / (static_cast<double>(sample) - 0.5);
    };
}

constexpr std::int32_t kPrimeN = 100003;

const Run kRuns[] = {
    {"start_up_two_port", kPrimeN, [](CircuitState&) {}},
    {"mirrored_grid", kPrimeN, [](CircuitState& s) { s.K = -7; }},
    // Every power the same: the last sample wins over all chunk borders.
    {"all_powers_equal", kPrimeN, [](CircuitState& s) { s.K = 0; }},
    // E = 0: powers of +0 and -0 (the sign of Re(Zout), which changes over
    // the sweep), all equal to the scan.
    {"signed_zero_powers", kPrimeN,
     [](CircuitState& s) {
         s.E = 0;
         s.ReZ22 = 1;
     }},
    {"fault_in_the_last_quarter", kPrimeN, overflowFrom(kPrimeN, 3 * (kPrimeN / 4) + 5)},
    {"fault_at_the_last_sample", kPrimeN, overflowFrom(kPrimeN, kPrimeN)},
    {"single_zero_divisor", 4 * 32 * 100,
     [](CircuitState& s) {
         s.ReZ11 = 0;
         s.ImZ11 = 1;
         s.K = 2;
     }},
    {"cancelled_before", kPrimeN, [](CircuitState&) {}, true},
    {"N_1", 1, [](CircuitState&) {}},
    {"N_33_one_block_and_one_sample", 33, [](CircuitState&) {}},
    {"N_0_faults_at_once", 0, [](CircuitState&) {}},
    {"invariant_overflows", 1000, [](CircuitState& s) { s.E = DBL_MAX; }},
};

std::vector<int> threadCounts()
{
    return {1, 2, 3, 7, UsableCpuCount()};
}

class FusedScan : public testing::TestWithParam<std::tuple<Run, int, int>>
{
};

TEST_P(FusedScan, leaves_what_the_sweep_and_then_the_scan_leave)
{
    const auto& [run, threads, columns] = GetParam();
    CircuitState fused;
    SetStartUpTwoPort(fused);
    fused.SampleCount = run.n;
    fused.K = 10;
    run.change(fused);
    ResetSampleArrays(fused);
    fused.MaxIndex = 17;
    fused.MaxPower = -3.5;
    CircuitState apart = fused;

    SearchProgress fusedProgress;
    SearchProgress apartProgress;
    fusedProgress.cancelRequested = run.cancel;
    apartProgress.cancelRequested = run.cancel;
    const std::vector<SweepColumn> untouched{{1, 2, 3, 4}};
    std::vector<SweepColumn> fusedColumns = untouched;
    std::vector<SweepColumn> apartColumns = untouched;

    const Ending fusedEnding = endingOf([&] {
        if (columns < 0)
            SweepAndFindMaximumPower(fused, &fusedProgress, threads);
        else
            SweepAndFindMaximumPowerAndColumns(fused, &fusedProgress, columns, fusedColumns,
                                               threads);
    });
    const Ending apartEnding = endingOf([&] {
        SweepGeneratorReactance(apart, &apartProgress, threads);
        if (columns < 0)
            FindMaximumPower(apart, threads);
        else
            FindMaximumPowerAndColumns(apart, columns, apartColumns, threads);
    });

    EXPECT_EQ(fusedEnding, apartEnding);
    // After a fault the count depends on how far the other chunks got.
    if (fusedEnding.what == "returned") {
        EXPECT_EQ(fusedProgress.samplesDone.load(), std::int64_t{run.n} + 1);
    }
    EXPECT_EQ(fusedColumns, apartColumns);
    const std::size_t written =
        fusedEnding.faulted()             ? static_cast<std::size_t>(fusedEnding.sample) + 1
        : fusedEnding.what == "cancelled" ? 0
                                          : static_cast<std::size_t>(run.n) + 1;
    ExpectSameState(fused, apart, written);
}

// Columns < 0: the maximum only; 317 columns fall across every chunk border.
INSTANTIATE_TEST_SUITE_P(
    Table, FusedScan,
    testing::Combine(testing::ValuesIn(kRuns), testing::ValuesIn(threadCounts()),
                     testing::Values(-1, 317)),
    [](const auto& row) {
        const int threads = std::get<1>(row.param);
        const int columns = std::get<2>(row.param);
        return std::get<0>(row.param).name + "_" +
               (threads == UsableCpuCount() ? "all" : std::to_string(threads)) + "_threads_" +
               (columns < 0 ? "maximum_only" : std::to_string(columns) + "_columns");
    });

// The two-lane kernel against the reference, on a CPU that would choose the
// four-lane one (whose own checks are the rest of the suite's).
class SweepOnTwoLanes : public testing::TestWithParam<std::tuple<Run, int>>
{
};

TEST_P(SweepOnTwoLanes, leaves_every_bit_as_the_reference_does)
{
    const auto& [run, threads] = GetParam();
    CircuitState fast;
    SetStartUpTwoPort(fast);
    fast.SampleCount = run.n;
    fast.K = 10;
    run.change(fast);
    ResetSampleArrays(fast);
    CircuitState reference = fast;
    SearchProgress progress;
    progress.cancelRequested = run.cancel;

    const Ending fastEnding =
        endingOf([&] { SweepGeneratorReactance(fast, &progress, threads, 2); });
    const Ending referenceEnding = endingOf([&] {
        if (run.cancel)
            throw SearchCancelled{};
        SweepGeneratorReactanceReference(reference);
    });

    EXPECT_EQ(fastEnding, referenceEnding);
    const std::size_t written = fastEnding.faulted()
                                    ? static_cast<std::size_t>(fastEnding.sample) + 1
                                : run.cancel ? 0
                                             : static_cast<std::size_t>(run.n) + 1;
    ExpectSameState(fast, reference, written);
}

INSTANTIATE_TEST_SUITE_P(Table, SweepOnTwoLanes,
                         testing::Combine(testing::ValuesIn(kRuns), testing::Values(1, 3)),
                         [](const auto& row) {
                             return std::get<0>(row.param).name + "_" +
                                    std::to_string(std::get<1>(row.param)) + "_threads";
                         });

// Past the caches and on eight threads the sweep streams its stores to
// memory: the arrays, the fields and the columns as the reference and the
// scans of its arrays leave them, on both vector widths.
TEST(StreamedSweep, leaves_every_bit_as_the_reference_and_its_scans_do)
{
    constexpr std::int32_t n = (1 << 21) + 5;
    CircuitState reference;
    SetStartUpTwoPort(reference);
    reference.SampleCount = n;
    reference.K = 10;
    ResetSampleArrays(reference);
    CircuitState fused = reference;
    CircuitState narrow = reference;
    SweepGeneratorReactanceReference(reference);
    FindMaximumPower(reference, 1);
    const auto samples = static_cast<std::size_t>(n) + 1;
    const std::vector<SweepColumn> expected =
        DecimateSweep(std::span<const double>(reference.PowerSamples.data(), samples), 317, 1);

    std::vector<SweepColumn> columns;
    SweepAndFindMaximumPowerAndColumns(fused, nullptr, 317, columns, 8);
    ExpectSameState(fused, reference, samples);
    EXPECT_EQ(columns, expected);

    SweepGeneratorReactance(narrow, nullptr, 8, 2);
    FindMaximumPower(narrow, 8);
    ExpectSameState(narrow, reference, samples);
}

// The scan of powers already in the arrays against the single pass written
// out, on every thread count: ties at cache-line borders, signed zeros,
// NaNs passed over.
TEST(FindMaximumPower, on_threads_equals_the_single_pass_written_out)
{
    std::mt19937_64 random(3);
    constexpr std::size_t count = 299995; // N + 2
    std::vector<double> values(count);
    const double pick[] = {0.0, -0.0, -1.0, 2.0, std::numeric_limits<double>::quiet_NaN()};
    for (std::size_t i = 0; i < count; ++i)
        values[i] = i % 8 == 7 || i % 8 == 0 ? 2.0 : pick[random() % 5];
    values[0] = -1.0;
    const auto n = static_cast<std::int64_t>(count) - 2;
    std::int64_t expected = -1;
    double largest = values[0];
    for (std::int64_t i = 0; i <= n; ++i) {
        if (values[static_cast<std::size_t>(i)] >= largest) {
            largest = values[static_cast<std::size_t>(i)];
            expected = i;
        }
    }
    for (const int threads : threadCounts()) {
        SCOPED_TRACE(threads);
        CircuitState s;
        SetSamples(s.PowerSamples, values);
        s.SampleCount = static_cast<std::int32_t>(n);
        FindMaximumPower(s, threads);
        EXPECT_EQ(s.MaxIndex, expected);
        EXPECT_TRUE(SameBits(s.MaxPower, largest));
    }
}

} // namespace
