// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Circles.h"
#include "NoiseParameters.h"

#include <complex>
#include <optional>

// Γopt of NoiseParameters is on the reference R0 that the Γ of the
// routines below are on.

// Parameters that describe a noise: finite, |Γopt| < 1, Rn >= 0, and an
// r0 positive and finite.
bool AreValidNoiseParameters(const NoiseParameters& noise, double r0);

// The noise figure in dB with a source of reflection gammaS on r0:
// F = Fmin + 4 rn |ΓS - Γopt|² / ((1 - |ΓS|²) |1 + Γopt|²), rn = Rn / R0.
// Empty for bad parameters, a gammaS that is not finite, and |ΓS| >= 1
// (a source without resistance, or a negative one, has no finite figure).
std::optional<double> NoiseFigureDecibels(const NoiseParameters& noise, double r0,
                                          std::complex<double> gammaS);

// The ΓS with the noise figure figureDecibels: a Circle (the point Γopt for
// NFmin itself), None below NFmin, for bad parameters, Rn = 0 or a figure
// that is not finite.
GammaBoundary NoiseCircle(const NoiseParameters& noise, double r0, double figureDecibels);
