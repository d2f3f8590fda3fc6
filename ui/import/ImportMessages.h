// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FrequencyAnalysis.h"
#include "TouchstoneFile.h"

#include <QString>

#include <vector>

// The Italian message for a file the reader refused: the file, the line
// and what was expected there.
QString TouchstoneErrorMessage(const TouchstoneError& error, const QString& fileName);

// The file could not be read for want of memory.
QString ImportMemoryMessage(const QString& fileName);

// No frequency of the file has a z, and why.
QString NoZMessage(const std::vector<FrequencyAnalysis>& rows, const QString& fileName);

// --frequency was given a text that is no frequency.
QString BadFrequencyMessage(const QString& text);

// --frequency without a file to take it from.
QString FrequencyWithoutFileMessage();

// The frequency asked for is not in the file; the nearest listed ones are named.
QString FrequencyNotListedMessage(const TouchstoneTwoPort& file, double hz,
                                  const QString& fileName);
// The same from the file's frequencies as the import keeps them.
QString FrequencyNotListedMessage(const std::vector<FrequencyAnalysis>& rows, double hz,
                                  const QString& fileName);

// The frequency asked for is listed but has no z.
QString FrequencyWithoutZMessage(const FrequencyAnalysis& row, const QString& fileName);

// The source label: "Da amplificatore.s2p a 1,5 GHz (S, 50 Ω)".
QString ZSourceText(const TouchstoneTwoPort& file, double hz, const QString& fileName);
// What it says of the file's parameters, "S, 50 Ω", and the label made of it.
QString ZSourceKind(const TouchstoneTwoPort& file);
QString ZSourceText(const QString& fileName, double hz, const QString& kind);
