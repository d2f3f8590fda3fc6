// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Ladder.h"
#include "Matching.h"
#include "SmithItems.h"

#include <QString>

#include <complex>
#include <vector>

// What the parts dialog's Smith chart shows of a network: its path from
// R0 (the centre) to the load it presents at f, one arc an element in the
// order from R0 (a series element along its circle of constant
// resistance, a shunt one along its circle of constant conductance), the
// points R0, the one between the two elements, ZL and Zout of the design
// and, when the parts are rounded
// ("E24" in valuesName), the load they present, where the path ends.
struct MatchingSmithPath
{
    std::vector<SmithPathArc> arcs;
    std::vector<SmithPoint> points;
};

MatchingSmithPath SmithPathOf(const MatchingDesign& design, const PartSet& parts,
                              const QString& valuesName, bool rounded);

// The same for any ladder, ideal or lossy, of two elements or three: with
// three, both points between them are marked ("punto tra il 1° e il 2°
// elemento", from port 2). A lossy part's arc leaves its circle by its loss
// (LadderArcs). endName, when not empty, names the load the parts present,
// where the path ends ("ZL con i valori E24 e le perdite"); ZL is then a
// ring.
MatchingSmithPath SmithPathOf(const MatchingDesign& design, const PartNetwork& parts,
                              const QString& endName);

// A ladder's arcs at f on the chart of its own R0 (LadderArcs), each named
// by its part and drawn in the colour of a series or a shunt element.
std::vector<SmithPathArc> NamedLadderArcs(const PartNetwork& parts, double frequencyHz);

// A point of the dialog's charts: an impedance at f.
SmithPoint ImpedancePoint(const QString& name, QRgb colour, std::complex<double> z,
                          double frequencyHz, SmithMarker marker = SmithMarker::Dot);
