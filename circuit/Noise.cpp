// SPDX-License-Identifier: GPL-3.0-or-later
#include "Noise.h"

#include "FiniteComplex.h"

#include <cmath>

namespace {

using Complex = std::complex<double>;

double factorOf(double decibels)
{
    return std::pow(10.0, decibels / 10.0);
}

} // namespace

bool AreValidNoiseParameters(const NoiseParameters& noise, double r0)
{
    return std::isfinite(noise.nfMinDb) && IsFinite(noise.gammaOpt) &&
           std::norm(noise.gammaOpt) < 1.0 && std::isfinite(noise.rnOhm) && noise.rnOhm >= 0.0 &&
           std::isfinite(r0) && r0 > 0.0;
}

std::optional<double> NoiseFigureDecibels(const NoiseParameters& noise, double r0, Complex gammaS)
{
    if (!AreValidNoiseParameters(noise, r0) || !IsFinite(gammaS))
        return std::nullopt;
    const double conductance = 1.0 - std::norm(gammaS);
    if (!(conductance > 0.0))
        return std::nullopt;
    const double rn = noise.rnOhm / r0;
    const double f = factorOf(noise.nfMinDb) + 4.0 * rn * std::norm(gammaS - noise.gammaOpt) /
                                                   (conductance * std::norm(1.0 + noise.gammaOpt));
    if (!std::isfinite(f))
        return std::nullopt;
    return 10.0 * std::log10(f);
}

GammaBoundary NoiseCircle(const NoiseParameters& noise, double r0, double figureDecibels)
{
    GammaBoundary b;
    if (!AreValidNoiseParameters(noise, r0) || !std::isfinite(figureDecibels) ||
        !(noise.rnOhm > 0.0))
        return b;
    const double excess = factorOf(figureDecibels) - factorOf(noise.nfMinDb);
    if (!(excess >= 0.0))
        return b;
    const double rn = noise.rnOhm / r0;
    const double n = excess / (4.0 * rn) * std::norm(1.0 + noise.gammaOpt);
    const double radius = std::sqrt(n * (n + 1.0 - std::norm(noise.gammaOpt))) / (n + 1.0);
    const Complex centre = noise.gammaOpt / (n + 1.0);
    if (!std::isfinite(radius) || !IsFinite(centre))
        return b;
    b.shape = BoundaryShape::Circle;
    b.centre = centre;
    b.radius = radius;
    return b;
}
