// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Ladder.h"
#include "SmithGeometry.h"

#include <complex>
#include <cstddef>
#include <optional>
#include <vector>

// A ladder's path on a Smith chart: from R0, element by element towards
// port 2, one arc an element. As a part grows from nothing to its value at
// a fixed Q, a series element's impedance (a shunt one's admittance) runs
// along a straight line from 0, and a straight line of impedances or
// admittances is an arc of a circle in Γ. An ideal part's arc is then its
// circle of constant resistance (series) or conductance (shunt); a lossy
// part's leaves that circle by its loss.

// The arc from a through m to b: the one circle through the three points,
// or the segment from a to b when they are in a line (or two coincide).
// Empty for a point that is not finite.
std::optional<SmithArc> ArcThroughPoints(std::complex<double> a, std::complex<double> m,
                                         std::complex<double> b);

struct LadderArc
{
    std::size_t element = 0; // its index in the ladder, 0 at port 2
    SmithArc arc;
};

// The arcs of the ladder's parts at f on a chart normalized to
// chartReference, from R0 (the element next to it first) towards port 2;
// an element without a part has none, nor one whose path leaves the
// doubles or passes Γ = ∞. The ends are the points of LadderPath. An ideal
// part's arc is SeriesReactanceArc's or ShuntSusceptanceArc's.
std::vector<LadderArc> LadderArcs(const PartNetwork& network, double frequencyHz,
                                  double chartReference);
