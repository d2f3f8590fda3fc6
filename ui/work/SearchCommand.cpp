// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchCommand.h"

#include "ArithmeticFault.h"
#include "AvailableMemory.h"
#include "CircuitState.h"
#include "FaultMessages.h"
#include "FieldInput.h"
#include "FormAccess.h"
#include "MessageBox.h"
#include "ResultFormat.h"
#include "Search.h"
#include "SearchProgress.h"

#include <array>
#include <cmath>
#include <new>
#include <string_view>
#include <vector>

namespace {

constexpr int kRowK = 14;
constexpr int kRowN = 15;

constexpr std::array<int, 11> kCheckOrder{1, 2, 3, 4, 5, 6, 7, 8, 9, kRowK, kRowN};

struct Output
{
    std::string_view label;
    SampleArray CircuitState::*samples;
};

constexpr std::array<Output, 4> kOutputs{{
    {"Label46", &CircuitState::PowerSamples},
    {"Label43", &CircuitState::ImZeSamples},
    {"Label44", &CircuitState::ReZLSamples},
    {"Label48", &CircuitState::ImZLSamples},
}};

constexpr double kMinSampleCount = 1;
constexpr double kMaxSampleCount = 2147483646; // N + 1 must fit in 32 bits
constexpr double kMinK = -32768;
constexpr double kMaxK = 32767;

// Nearest integer, an exact half to the even one: the default rounding mode,
// which nothing in the program changes.
double roundHalfToEven(double value)
{
    return std::nearbyint(value);
}

void sweepAndScanHere(CircuitState& state)
{
    SweepAndFindMaximumPower(state);
}

// Display phase, after a complete search only: the four captions and their
// tooltips from the sample the scan chose.
void showSearchResults(FormAccess& form, const CircuitState& state)
{
    // With N >= 1 the scan always ran, so MaxIndex lies within 0..N.
    const auto i = static_cast<std::size_t>(state.MaxIndex);
    for (const Output& output : kOutputs) {
        const double value = (state.*output.samples)[i];
        form.setCaption(output.label, FormatResult(value));
        form.setResultToolTip(output.label, ShortestRoundTrip(value));
    }
    form.showSweep(state);
}

} // namespace

void RunSearchCommand(FormAccess& form, CircuitState& state, MessageBox& box)
{
    RunSearchCommand(form, state, box, SystemAvailableMemory);
}

void RunSearchCommand(FormAccess& form, CircuitState& state, MessageBox& box,
                      const std::function<std::uint64_t()>& availableMemory)
{
    RunSearchCommand(form, state, box, availableMemory, sweepAndScanHere);
}

void RunSearchCommand(FormAccess& form, CircuitState& state, MessageBox& box,
                      const std::function<std::uint64_t()>& availableMemory,
                      const SearchExecutor& execute)
{
    // Check phase: the first faulty box ends the command.
    if (!CheckFields(form, state, box, kCheckOrder))
        return;

    // Read phase, N before k. Every value is checked before any is stored.
    std::array<double, kTwoPortInputs.size()> values{};
    for (std::size_t i = 0; i < kTwoPortInputs.size(); ++i) {
        if (!ReadField(form, state, box, kTwoPortInputs[i].row, values[i]))
            return;
    }
    double n = 0;
    if (!ReadField(form, state, box, kRowN, n))
        return;
    n = roundHalfToEven(n);
    if (!(n >= kMinSampleCount && n <= kMaxSampleCount)) {
        box.show(SampleCountRangeMessage());
        return;
    }
    double k = 0;
    if (!ReadField(form, state, box, kRowK, k))
        return;
    k = roundHalfToEven(k);
    if (!(k >= kMinK && k <= kMaxK)) {
        box.show(ExplorationCoefficientRangeMessage());
        return;
    }
    const auto sampleCount = static_cast<std::int32_t>(n);

    // Under overcommit a too large allocation would not fail but get the
    // program killed when the sweep first writes the arrays, so it is refused up front.
    const std::uint64_t needed = SampleArrayBytes(sampleCount);
    const std::uint64_t usable = UsableSampleMemory(availableMemory(), HeldSampleArrayBytes(state));
    if (needed > usable) {
        box.show(SampleMemoryMessage(sampleCount, needed, usable));
        return;
    }

    for (std::size_t i = 0; i < kTwoPortInputs.size(); ++i)
        state.*kTwoPortInputs[i].field = values[i];
    state.SampleCount = sampleCount;
    state.K = static_cast<std::int16_t>(k);

    try {
        ResetSampleArrays(state);
    } catch (const std::bad_alloc&) {
        box.show(SampleAllocationMessage(sampleCount, needed));
        return;
    }
    try {
        execute(state);
    } catch (const ArithmeticFault& fault) {
        box.show(SearchFaultMessage(fault, state.ImZe));
        return;
    } catch (const SearchCancelled&) {
        return; // the user's own choice: nothing to report
    } catch (const std::bad_alloc&) {
        box.show(SampleAllocationMessage(sampleCount, needed));
        return;
    }

    showSearchResults(form, state);
}
