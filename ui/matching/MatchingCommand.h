// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FrequencyAnalysis.h"
#include "TwoPort.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct CircuitState;
class FormAccess;
class MessageBox;

// Where the z came from when a file filled the boxes: what the dialog
// starts with (the file's frequency and port 2's reference), and the
// file's frequencies, for the z at another of them and the power over
// frequency.
struct MatchingSource
{
    QString description; // the source label's text
    double frequencyHz = 0.0;
    double referenceOhm = 50.0;
    std::shared_ptr<const std::vector<FrequencyAnalysis>> rows;
    QString fileName;
    QString sourceKind; // the label's words for the parameters, "S, 50 Ω"
};

// The first step of "Rete di adattamento": Text13 and Text1..Text8 checked
// and read as the commands do, each refusal with its box's own message
// (the check's cells are the window's state). Then twoPort holds E and the
// z, and true is returned; nothing else is written.
bool ReadMatchingTwoPort(FormAccess& form, CircuitState& windowState, MessageBox& box,
                         TwoPort& twoPort);
