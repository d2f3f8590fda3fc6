// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SmithChartLayout.h"

#include <QPointF>

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

class SmithScene;

// What lies under the pointer: the nearest point's marker within reach, or
// else the nearest line (a curve's sample, an arc's or a circle's vertex)
// within a shorter reach, as drawn.
struct SmithHit
{
    enum class Kind : std::uint8_t { Nothing, Point, Curve, Arc, Circle };
    Kind kind = Kind::Nothing;
    std::size_t item = 0;       // among the scene's items of its kind
    std::size_t sample = 0;     // a curve's sample
    std::complex<double> gamma; // at the vertex of an arc or a circle
};

SmithHit HitSmithItem(const SmithScene& scene, const SmithChartLayout& layout,
                      const std::vector<SmithDrawnCurve>& curves, QPointF pos);
