// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Circles.h"
#include "Noise.h"
#include "Scattering.h"
#include "SmithItems.h"

#include <optional>
#include <vector>

// What the chooser's Smith chart draws at the selected frequency hz, in Γ
// on the chart's reference R0 (port 2's), beside its curves.

// The load stability circle (the ΓL where |Γin| = 1) and the source one
// (the ΓS where |Γout| = 1) of s, each shading its unstable side. A
// boundary that is a straight line is drawn as a circle so large that the
// view cannot tell it from the line; one with no Γ stable shades the whole
// chart, and one with every Γ stable is not drawn.
std::vector<SmithCircle> StabilitySmithCircles(const SMatrix& s, double hz);

// One such boundary as a chart draws it, named and coloured by the caller,
// its unstable side shaded; empty when every Γ is stable.
std::optional<SmithCircle> StabilitySmithCircle(const StabilityCircle& stability,
                                                const QString& name, QColor colour, double hz);

// The stable side of such a boundary, drawn the same way, for keeping only
// the stable part of another circle; empty when every Γ or none is stable.
std::optional<SmithCircleSide> StableSideOf(const StabilityCircle& stability);

// The noise circles at NFmin + 0.5, 1 and 2 dB, for noise on r0; none for
// noise that describes none (Rn = 0 makes every source NFmin).
std::vector<SmithCircle> NoiseSmithCircles(const NoiseParameters& noise, double r0, double hz);

// Γopt as a point.
SmithPoint OptimumSourcePoint(const NoiseParameters& noise, double hz);
