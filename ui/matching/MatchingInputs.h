// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TwoPort.h"

#include <QString>

#include <functional>
#include <optional>

struct MatchingSource;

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

// The number a trimmed field holds, as R0, Rg and the Q read it: the whole
// text, "." as the point, an optional exponent, finite; none otherwise.
std::optional<double> ReadPlainNumber(const QString& trimmed);

// A field that holds a positive number as ReadPlainNumber reads it, blanks
// round it aside: empty is the problem of an empty field (none where an
// empty field is no mistake), unreadable the message for a text that is no
// number, given that text, and notPositive the one for zero or less.
FieldReading ReadPositiveField(const QString& text, const QString& empty,
                               const std::function<QString(const QString&)>& unreadable,
                               const QString& notPositive);

// The text "Frequenza" starts with for a file's frequency: one that reads
// back to the same double, in the largest unit that keeps it short.
QString DesignFrequencyText(double hz);

// The two-port a design takes, and at which frequency. Typed z are the
// two-port's at any frequency typed. A file's are those of the frequency
// it lists within a relative 1e-9 of the one typed (the design is then at
// the file's own); one it does not list, or lists without z, is refused as
// the command line refuses it, and then there is no two-port.
struct DesignTwoPort
{
    std::optional<TwoPort> twoPort;
    std::optional<double> frequencyHz;
    // Where the z come from, as the dialog says it after "Parametri z: ".
    QString source;
    // Why there are no parts at this frequency; empty when there can be.
    QString problem;
};
DesignTwoPort TwoPortAtFrequency(const TwoPort& window, const std::optional<MatchingSource>& source,
                                 const FieldReading& frequency);

// "Q induttori" and "Q condensatori": a part's Q at the design frequency,
// a number as R0 takes it, positive and finite. Empty is an ideal part: no
// value and no problem.
FieldReading ReadInductorQ(const QString& text);
FieldReading ReadCapacitorQ(const QString& text);

// "Q della rete": the nodal Q of the Pi and T networks, read as the parts'
// Q. Empty is the L networks alone: no value and no problem.
FieldReading ReadNetworkQ(const QString& text);
