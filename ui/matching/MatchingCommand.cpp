// SPDX-License-Identifier: GPL-3.0-or-later
#include "MatchingCommand.h"

#include "CircuitState.h"
#include "FieldInput.h"
#include "TwoPortFields.h"

#include <array>

namespace {

constexpr std::array<int, 9> kCheckOrder{1, 2, 3, 4, 5, 6, 7, 8, 9};

} // namespace

bool ReadMatchingTwoPort(FormAccess& form, CircuitState& windowState, MessageBox& box,
                         TwoPort& twoPort)
{
    if (!CheckFields(form, windowState, box, kCheckOrder))
        return false;
    std::array<double, kTwoPortInputs.size()> values{};
    for (std::size_t i = 0; i < kTwoPortInputs.size(); ++i) {
        if (!ReadField(form, windowState, box, kTwoPortInputs[i].row, values[i]))
            return false;
    }
    // The rows' fields, filled in a record of their own, give the matrix.
    CircuitState read;
    for (std::size_t i = 0; i < kTwoPortInputs.size(); ++i)
        read.*kTwoPortInputs[i].field = values[i];
    twoPort = TwoPortOf(read);
    return true;
}
