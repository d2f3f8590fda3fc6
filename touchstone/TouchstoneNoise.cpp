// SPDX-License-Identifier: GPL-3.0-or-later
#include "TouchstoneNoise.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

std::optional<NoiseParameters> NoiseAt(const TouchstoneTwoPort& file, double hz)
{
    const auto& rows = file.noise;
    if (rows.empty() || !(hz >= rows.front().frequencyHz && hz <= rows.back().frequencyHz))
        return std::nullopt;
    const auto above = std::lower_bound(
        rows.begin(), rows.end(), hz,
        [](const TouchstoneNoisePoint& row, double f) { return row.frequencyHz < f; });
    if (above->frequencyHz == hz)
        return above->parameters;
    const NoiseParameters& a = (above - 1)->parameters;
    const NoiseParameters& b = above->parameters;
    const double t =
        (hz - (above - 1)->frequencyHz) / (above->frequencyHz - (above - 1)->frequencyHz);
    const auto between = [t](double x, double y) { return x + t * (y - x); };

    // A Γopt of zero has no angle: the other row's holds.
    const double magnitudeA = std::abs(a.gammaOpt);
    const double magnitudeB = std::abs(b.gammaOpt);
    const double angleB = magnitudeB > 0.0 ? std::arg(b.gammaOpt) : std::arg(a.gammaOpt);
    const double angleA = magnitudeA > 0.0 ? std::arg(a.gammaOpt) : angleB;
    const double turn = std::remainder(angleB - angleA, 2.0 * std::numbers::pi);

    NoiseParameters noise;
    noise.nfMinDb = between(a.nfMinDb, b.nfMinDb);
    noise.gammaOpt = std::polar(between(magnitudeA, magnitudeB), angleA + t * turn);
    noise.rnOhm = between(a.rnOhm, b.rnOhm);
    return noise;
}
