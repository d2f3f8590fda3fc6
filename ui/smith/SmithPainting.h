// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SmithChartLayout.h"

#include <QString>

#include <vector>

class QPainter;
class SmithScene;

// Paints the chart as the layout places it, over the whole of its size:
// the caption, the grid and its values, then the circles (their shaded
// sides under their lines), the arcs, the curves, the markers on top and the
// legend. Everything comes cut to the view already: a clip path would cost
// more than all the lines it cuts.
void PaintSmithChart(QPainter& painter, const SmithScene& scene, const SmithChartLayout& layout,
                     const std::vector<SmithDrawnCurve>& curves, const QString& caption);
