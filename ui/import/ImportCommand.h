// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FrequencyAnalysis.h"
#include "ImportedTwoPort.h"
#include "TouchstoneFile.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class FormAccess;
class MessageBox;
class WorkRunner;

// Asks which frequency to take from rows that hold at least one z: the row's
// index, or nothing when the user declined. e is the generator voltage the
// optima were computed for, eFromBox false when E's box was refused and
// e = 1 V stands in for it. file is what the rows were read from, one
// point a row (for its references and S parameters).
using FrequencyChoice = std::function<std::optional<std::size_t>(
    const std::vector<FrequencyAnalysis>& rows, double e, bool eFromBox, const QString& fileName,
    const TouchstoneTwoPort& file)>;

// Reads a file as ReadTouchstoneFile does; tests put a slower one here.
using TouchstoneReader = std::function<TouchstoneTwoPort(
    const std::string& path, std::uint64_t availableBytes, TouchstoneReadProgress progress)>;

struct ImportRequest
{
    QString path;
    // As typed after --frequency; without it the user chooses.
    std::optional<QString> frequency;
};

// Opens a two-port file: reads it through the runner (with progress and
// "Annulla" when it takes long), converts every frequency to z, takes the
// frequency asked for or lets the user choose one, and writes its z into
// Text1..Text8 with the source label. Every refusal is one message in the
// box, and then no box, caption or label has changed. True when the boxes
// were filled; then imported, when given, holds the file's frequencies.
bool RunImportCommand(FormAccess& form, MessageBox& box, WorkRunner& runner,
                      const ImportRequest& request, const FrequencyChoice& choose,
                      const std::function<std::uint64_t()>& availableMemory,
                      const TouchstoneReader& read = ReadTouchstoneFile,
                      ImportedTwoPort* imported = nullptr);
