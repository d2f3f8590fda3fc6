// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

// One input box with the two messages of its field check.
struct FieldRow
{
    int row;                          // 1..15
    std::string_view control;         // object name of the text box
    std::string_view missingMessage;  // shown when the box is empty
    std::string_view badInputMessage; // shown for a character outside the numeric alphabet
};

// The fifteen rows, in row order.
const std::array<FieldRow, 15>& FieldTable();

// The row with the given number (1..15).
const FieldRow& FieldTableRow(int row);
