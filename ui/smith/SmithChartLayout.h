// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SmithDecimation.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

class SmithScene;
struct SmithGrid;

// An entry of the legend: one a name and colour, with the signs of what
// bears them.
struct SmithLegendEntry
{
    QString text;
    QColor colour;
    bool line = false;   // a curve's
    bool thick = false;  // an arc's
    bool marker = false; // a point's dot
    bool ring = false;   // a point's ring
    bool circle = false; // a circle's
    bool shaded = false; // with a side shaded
    QRectF rect;
};

// What a value of the grid labels: the impedance grid's resistance circles
// (on the axis) and reactance arcs (at the rim), the negative resistances
// beyond the rim, and the admittance grid's conductances and susceptances.
enum class SmithGridLabelKind : std::uint8_t {
    Resistance,
    Reactance,
    NegativeResistance,
    Conductance,
    Susceptance
};

struct SmithGridLabel
{
    SmithGridLabelKind kind;
    double value; // normalized to R0
    QString text;
    QRectF rect; // drawn centred in it
};

// A circle item as drawn: its lines and its shaded side.
struct SmithCircleDrawing
{
    std::vector<QPolygonF> lines;
    QPainterPath shade; // empty where no side is shaded or it lies out of view
};

// Where everything of a Smith chart goes in a widget of a given size:
// the caption, the legend, the chart's centre and scale, the grid and its
// values as drawn, and the lines of the arcs and circles. It is made without
// a painter, so what it places can be checked without painting.
class SmithChartLayout
{
public:
    SmithChartLayout(QSize size, const SmithScene& scene, bool admittanceGrid);

    QSize size() const { return m_size; }
    bool hasAdmittanceGrid() const { return m_admittance; }
    QRectF captionRect() const { return m_caption; }

    // Γ on screen, and back.
    const SmithPixelMapping& mapping() const { return m_map; }
    QPointF pixelOf(std::complex<double> gamma) const;
    std::complex<double> gammaAt(QPointF pixel) const;
    QPointF centre() const { return {m_map.cx, m_map.cy}; }
    double unitRadius() const { return m_map.scale; } // pixels of |Γ| = 1
    double viewRadius() const { return m_viewRadius; }
    double border() const { return m_border; } // the view's radius in pixels

    const std::vector<SmithLegendEntry>& legend() const { return m_legend; }

    // The grid as drawn, cut to the view: the circles and arcs of the
    // impedance grid with the axis, the negative resistances beyond the rim
    // (and their admittances), and the admittance grid.
    const std::vector<QPolygonF>& grid() const { return m_grid; }
    const std::vector<QPolygonF>& outerGrid() const { return m_outerGrid; }
    const std::vector<QPolygonF>& admittanceGrid() const { return m_admittanceGrid; }
    // The values of the grid: resistances above the axis right of their
    // circle, reactances outside the rim; the admittance grid's below the
    // axis and inside the rim, where they do not meet the others, and only
    // on a rim large enough for both.
    const std::vector<SmithGridLabel>& labels() const { return m_labels; }

    // Each arc's and each circle's lines, in the scene's order.
    const std::vector<std::vector<QPolygonF>>& arcLines() const { return m_arcLines; }
    const std::vector<SmithCircleDrawing>& circles() const { return m_circles; }

private:
    void placeLegend(const SmithScene& scene, QRectF& chartArea);
    void placeChart(const QRectF& chartArea);
    void buildGrid(const SmithScene& scene, const SmithGrid& outer);
    void placeLabels(const SmithGrid& outer);
    void buildItems(const SmithScene& scene);

    QSize m_size;
    bool m_admittance;
    double m_viewRadius;
    QRectF m_caption;
    SmithPixelMapping m_map;
    double m_border = 0.0;
    std::vector<SmithLegendEntry> m_legend;
    std::vector<QPolygonF> m_grid, m_outerGrid, m_admittanceGrid;
    std::vector<SmithGridLabel> m_labels;
    std::vector<std::vector<QPolygonF>> m_arcLines;
    std::vector<SmithCircleDrawing> m_circles;
};

// A curve as drawn: its unbroken pieces, and the sample each vertex is (one
// a vertex, the pieces one after another).
struct SmithDrawnCurve
{
    std::vector<QPolygonF> pieces;
    std::vector<std::size_t> samples;
};

// The curves of the scene thinned to the pixels of this mapping, cut to the
// view.
std::vector<SmithDrawnCurve> DrawSmithCurves(const SmithScene& scene, const SmithPixelMapping& map);
