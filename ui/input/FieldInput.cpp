// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldInput.h"

#include "CircuitState.h"
#include "FieldTable.h"
#include "FormAccess.h"
#include "MessageBox.h"
#include "NumericField.h"

#include <cmath>

namespace {

void prepareCheck(CircuitState& state, const FieldRow& row, const QString& text)
{
    state.FieldText = text.toStdString();
    state.MissingMessage = row.missingMessage;
    state.BadInputMessage = row.badInputMessage;
}

} // namespace

bool CheckFields(FormAccess& form, CircuitState& state, MessageBox& box, std::span<const int> rows)
{
    for (const int rowNumber : rows) {
        const FieldRow& row = FieldTableRow(rowNumber);
        prepareCheck(state, row, form.boxText(row.control));
        CheckNumericField(state, state.FieldText, box);
        if (state.InputError == 1)
            return false;
    }
    return true;
}

bool ReadField(FormAccess& form, CircuitState& state, MessageBox& box, int rowNumber, double& value)
{
    const FieldRow& row = FieldTableRow(rowNumber);
    const QString text = form.boxText(row.control);
    value = ReadNumericField(text.toStdString());
    if (std::isfinite(value))
        return true;
    prepareCheck(state, row, text);
    state.InputError = 1;
    box.show(QString::fromStdString(state.BadInputMessage));
    return false;
}
