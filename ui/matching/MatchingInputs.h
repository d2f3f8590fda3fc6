// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// A field of the parts dialog read: the value, or why there is none (the
// message the dialog shows in its place).
struct FieldReading
{
    std::optional<double> value;
    QString problem;
};

// "Frequenza": the texts --frequency takes ("1.5GHz", "750 MHz", "1e9"),
// positive and finite.
FieldReading ReadDesignFrequency(const QString& text);

// "R0 [Ω]": a number of ohm with "." as the point and an optional exponent,
// the whole text (blanks around it aside), positive and finite.
FieldReading ReadLoadResistance(const QString& text);

// The text "Frequenza" starts with for a file's frequency: one that reads
// back to the same double, in the largest unit that keeps it short.
QString DesignFrequencyText(double hz);
