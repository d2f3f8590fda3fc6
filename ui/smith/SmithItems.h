// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SmithGeometry.h"

#include <QColor>
#include <QString>

#include <complex>
#include <cstdint>
#include <optional>
#include <vector>

// What the values of an item are: impedances in ohm, which the chart places
// with its own reference R0, or reflection coefficients Γ, placed as they are.
enum class SmithValues : std::uint8_t { Impedance, Reflection };

// What a point belongs to, for the hover and the description: nothing, a
// frequency in Hz ("a 1,4 GHz") or a reactance X in ohm ("per X = 37,72 Ω").
enum class SmithParameter : std::uint8_t { None, FrequencyHz, ReactanceOhm };

// A curve: its points in order, each with the parameter it belongs to.
// A value that is not finite (or an impedance with Z + R0 = 0, Γ = ∞)
// breaks the curve there. parameters holds one value a point, or is empty.
struct SmithCurve
{
    QString name; // its legend entry; none when empty
    QColor colour;
    SmithValues values = SmithValues::Impedance;
    std::vector<std::complex<double>> points;
    SmithParameter parameter = SmithParameter::None;
    std::vector<double> parameters;
};

// How a marker is drawn: a dot, or a ring round it that leaves a dot at
// the same place in sight.
enum class SmithMarker : std::uint8_t { Dot, Ring };

// A marker. An infinite impedance is the open circuit, Γ = 1; one with
// Z + R0 = 0 (Γ = ∞) is marked at the border, as is any |Γ| beyond the view.
struct SmithPoint
{
    QString name; // its legend entry and its words for a screen reader
    QColor colour;
    SmithValues values = SmithValues::Impedance;
    std::complex<double> value;
    SmithParameter parameter = SmithParameter::None;
    double parameterValue = 0.0;
    SmithMarker marker = SmithMarker::Dot;
};

// An arc of a path (a matching network's element), in Γ as SmithGeometry
// gives it; arcs of one name share a legend entry.
struct SmithPathArc
{
    QString name;
    QColor colour;
    SmithArc arc;
};

// Which side of a circle is shaded: none, the disk it bounds, or the view
// beyond it.
enum class SmithShade : std::uint8_t { None, Inside, Outside };

// A circle given by its centre and radius in Γ (a stability, gain or noise
// circle, say), drawn where it lies in the view: the view does not grow for
// it. One side of it may be shaded; with `within` set, the circle is drawn
// only on that side of another circle (a shade stays whole).
struct SmithCircle
{
    QString name; // its legend entry and its words for a screen reader
    QColor colour;
    std::complex<double> centre;
    double radius = 0.0;
    SmithShade shade = SmithShade::None;
    std::optional<SmithCircleSide> within;
    SmithParameter parameter = SmithParameter::None;
    double parameterValue = 0.0;
    QString words; // what its words end with, after its centre and radius
};
