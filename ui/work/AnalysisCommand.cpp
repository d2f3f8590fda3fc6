// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalysisCommand.h"

#include "Analysis.h"
#include "ArithmeticFault.h"
#include "CircuitState.h"
#include "FaultMessages.h"
#include "FieldInput.h"
#include "FormAccess.h"
#include "MessageBox.h"
#include "ResultFormat.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace {

// The two-port, then Ze and ZL: rows 1 to 13 in order.
constexpr std::array<FieldInput, 13> kInputs = [] {
    std::array<FieldInput, 13> inputs{};
    std::copy(kTwoPortInputs.begin(), kTwoPortInputs.end(), inputs.begin());
    inputs[9] = {10, &CircuitState::ReZe};
    inputs[10] = {11, &CircuitState::ImZe};
    inputs[11] = {12, &CircuitState::ReZL};
    inputs[12] = {13, &CircuitState::ImZL};
    return inputs;
}();

struct Output
{
    std::string_view label;
    double CircuitState::*field;
};

constexpr std::array<Output, 9> kOutputs{{
    {"Label11", &CircuitState::ReZi},
    {"Label12", &CircuitState::ImZi},
    {"Label19", &CircuitState::ReZout},
    {"Label27", &CircuitState::ImZout},
    {"Label35", &CircuitState::P},
    {"Label61", &CircuitState::ReV2},
    {"Label65", &CircuitState::ImV2},
    {"Label63", &CircuitState::ReV1},
    {"Label67", &CircuitState::ImV1},
}};

constexpr std::array<int, 13> kCheckOrder{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

} // namespace

void RunAnalysisCommand(FormAccess& form, CircuitState& state, MessageBox& box)
{
    // Check phase: the first faulty box ends the command.
    if (!CheckFields(form, state, box, kCheckOrder))
        return;

    // Read phase: every value is read before any is stored.
    std::array<double, kInputs.size()> values{};
    for (std::size_t k = 0; k < kInputs.size(); ++k) {
        if (!ReadField(form, state, box, kInputs[k].row, values[k]))
            return;
    }
    for (std::size_t k = 0; k < kInputs.size(); ++k)
        state.*kInputs[k].field = values[k];

    try {
        AnalyzeCircuit(state);
        ComputeLoadPower(state);
    } catch (const ArithmeticFault& fault) {
        box.show(AnalysisFaultMessage(fault));
        return;
    }

    // Display phase: FormatResult, then "." in place of the regional separator.
    const QString separator = QLocale::system().decimalPoint();
    for (const Output& output : kOutputs) {
        const double value = state.*output.field;
        form.setCaption(output.label, FormatResult(value));
        state.DotPosition = 4;
        if (value >= 0.0)
            state.DotPosition = 3;
        QString captionText = form.caption(output.label);
        captionText.replace(state.DotPosition - 1, separator.size(), QStringLiteral("."));
        state.CaptionText = captionText.toStdString();
        form.setCaption(output.label, captionText);
        form.setResultToolTip(output.label, ShortestRoundTrip(value));
    }
}
