// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmithChartLayout.h"

#include "NumberFormat.h"
#include "SmithScene.h"
#include "SmithStyle.h"
#include "SmithText.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

using Complex = std::complex<double>;

// Below this radius of the unit circle, in pixels, the admittance grid's
// values would cover the impedance grid's.
constexpr double kAdmittanceLabelsFrom = 100.0;

QPointF toPixel(const SmithPixelMapping& map, Complex g)
{
    return {map.cx + map.scale * g.real(), map.cy - map.scale * g.imag()};
}

// An arc already in the view as a polyline, a vertex every two pixels or so.
QPolygonF arcPolyline(const SmithArc& piece, const SmithPixelMapping& map)
{
    QPolygonF line;
    if (piece.straight) {
        line << toPixel(map, piece.from) << toPixel(map, piece.to);
        return line;
    }
    const double length = std::fabs(piece.span) * piece.radius * map.scale;
    const int steps = static_cast<int>(std::clamp(std::ceil(length / 2.0), 2.0, 4096.0));
    line.reserve(steps + 1);
    for (int k = 0; k <= steps; ++k)
        line << toPixel(map, PointOnArc(piece, static_cast<double>(k) / steps));
    return line;
}

// An arc as polylines inside the disk |Γ| <= radius.
std::vector<QPolygonF> arcPolylines(const SmithArc& arc, const SmithPixelMapping& map,
                                    double radius)
{
    std::vector<QPolygonF> lines;
    for (const SmithArc& piece : ClipArcToDisk(arc, radius))
        lines.push_back(arcPolyline(piece, map));
    return lines;
}

void addLines(std::vector<QPolygonF>& to, const SmithArc& arc, const SmithPixelMapping& map,
              double radius)
{
    for (QPolygonF& line : arcPolylines(arc, map, radius))
        to.push_back(std::move(line));
}

const SmithGrid& impedanceLines()
{
    static const SmithGrid grid = SmithImpedanceGrid();
    return grid;
}

const SmithGrid& admittanceLines()
{
    static const SmithGrid grid = AdmittanceGridOf(impedanceLines());
    return grid;
}

QString gridValueText(double value, bool imaginary)
{
    const QString magnitude = SmithNumberText(std::fabs(value));
    const QString sign = value < 0.0 ? QString::fromUtf8(kMinusSign) : QString();
    return imaginary ? sign + QStringLiteral("j") + magnitude : sign + magnitude;
}

} // namespace

SmithChartLayout::SmithChartLayout(QSize size, const SmithScene& scene, bool admittanceGrid)
    : m_size(size), m_admittance(admittanceGrid), m_viewRadius(scene.viewRadius())
{
    using SmithStyle::kMargin;
    const QFontMetricsF captionMetrics(SmithStyle::captionFont());
    m_caption = QRectF(kMargin, kMargin, size.width() - 2 * kMargin, captionMetrics.height());
    QRectF chartArea(kMargin, m_caption.bottom() + 4, size.width() - 2 * kMargin,
                     size.height() - m_caption.bottom() - 4 - kMargin);
    placeLegend(scene, chartArea);
    placeChart(chartArea);
    // The grid beyond the rim, for its lines and its values alike.
    const SmithGrid outer = SmithOuterImpedanceGrid(m_viewRadius);
    buildGrid(scene, outer);
    placeLabels(outer);
    buildItems(scene);
}

QPointF SmithChartLayout::pixelOf(std::complex<double> gamma) const
{
    return toPixel(m_map, gamma);
}

std::complex<double> SmithChartLayout::gammaAt(QPointF pixel) const
{
    return {(pixel.x() - m_map.cx) / m_map.scale, (m_map.cy - pixel.y()) / m_map.scale};
}

// One entry a name and colour, right of the chart where the widget is wide
// enough, else under it; what is left is the chart's.
void SmithChartLayout::placeLegend(const SmithScene& scene, QRectF& chartArea)
{
    const auto entry = [this](const QString& text, const QColor& colour) -> SmithLegendEntry& {
        for (SmithLegendEntry& e : m_legend) {
            if (e.text == text && e.colour == colour)
                return e;
        }
        SmithLegendEntry& added = m_legend.emplace_back();
        added.text = text;
        added.colour = colour;
        return added;
    };
    for (const SmithCurve& curve : scene.curves()) {
        if (!curve.name.isEmpty())
            entry(curve.name, curve.colour).line = true;
    }
    for (const SmithPathArc& path : scene.arcs()) {
        if (!path.name.isEmpty())
            entry(path.name, path.colour).thick = true;
    }
    for (const SmithPoint& point : scene.points()) {
        if (point.name.isEmpty())
            continue;
        // Beside its curve's entry when it has one; on its own with what it belongs to.
        SmithLegendEntry* shown = nullptr;
        for (SmithLegendEntry& e : m_legend) {
            if (e.line && e.text == point.name && e.colour == point.colour) {
                shown = &e;
                break;
            }
        }
        if (!shown)
            shown = &entry(point.name + SmithParameterText(point.parameter, point.parameterValue),
                           point.colour);
        (point.marker == SmithMarker::Ring ? shown->ring : shown->marker) = true;
    }
    for (const SmithCircle& circle : scene.circles()) {
        if (circle.name.isEmpty())
            continue;
        SmithLegendEntry& e =
            entry(circle.name + SmithParameterText(circle.parameter, circle.parameterValue),
                  circle.colour);
        e.circle = true;
        e.shaded = e.shaded || circle.shade != SmithShade::None;
    }
    if (m_legend.empty())
        return;

    const QRectF area = chartArea;
    const QFontMetricsF metrics(SmithStyle::legendFont());
    const double rowHeight = metrics.height() + 4.0;
    double textWidth = 0.0;
    for (const SmithLegendEntry& e : m_legend)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(e.text));
    const double legendWidth = std::min(SmithStyle::kSwatch + textWidth + 4.0, area.width() * 0.4);
    if (area.width() - legendWidth - 8.0 >= area.height() * 0.9) {
        chartArea.setRight(area.right() - legendWidth - 8.0);
        double y = area.top();
        for (SmithLegendEntry& e : m_legend) {
            e.rect = QRectF(chartArea.right() + 8.0, y, legendWidth, rowHeight);
            y += rowHeight;
        }
    } else {
        const double legendHeight = rowHeight * static_cast<double>(m_legend.size());
        chartArea.setBottom(area.bottom() - legendHeight - 4.0);
        double y = chartArea.bottom() + 4.0;
        for (SmithLegendEntry& e : m_legend) {
            e.rect =
                QRectF(area.left(), y,
                       std::min(area.width(), SmithStyle::kSwatch + textWidth + 4.0), rowHeight);
            y += rowHeight;
        }
    }
}

// Room for the rim's values outside the unit circle, or, with a larger
// view, for the markers at its border.
void SmithChartLayout::placeChart(const QRectF& chartArea)
{
    const QFontMetricsF labelMetrics(SmithStyle::gridLabelFont());
    const double pad = m_viewRadius > 1.0
                           ? SmithStyle::kMarkerRadius + 8.0
                           : labelMetrics.horizontalAdvance(QString::fromUtf8(kMinusSign) +
                                                            QStringLiteral("j0,5")) +
                                 6.0;
    m_border = std::max(8.0, std::min(chartArea.width(), chartArea.height()) / 2.0 - pad);
    m_map.scale = m_border / m_viewRadius;
    m_map.cx = chartArea.center().x();
    m_map.cy = chartArea.center().y();
}

void SmithChartLayout::buildGrid(const SmithScene& scene, const SmithGrid& outer)
{
    const double clip = scene.clipRadius();
    for (const SmithGridLine& line : impedanceLines().circles) {
        if (line.value != 0.0) // the rim is drawn on its own
            addLines(m_grid, line.arc, m_map, clip);
    }
    for (const SmithGridLine& line : impedanceLines().arcs)
        addLines(m_grid, line.arc, m_map, clip);
    if (m_viewRadius > 1.0) {
        for (const std::vector<SmithGridLine>* lines : {&outer.circles, &outer.arcs})
            for (const SmithGridLine& line : *lines)
                addLines(m_outerGrid, line.arc, m_map, clip);
        m_outerGrid.push_back(QPolygonF{pixelOf(outer.axis.from), pixelOf(outer.axis.to)});
        if (m_admittance) {
            const SmithGrid turned = AdmittanceGridOf(outer);
            for (const std::vector<SmithGridLine>* lines : {&turned.circles, &turned.arcs})
                for (const SmithGridLine& line : *lines)
                    addLines(m_outerGrid, line.arc, m_map, clip);
        }
    }
    m_grid.push_back(
        QPolygonF{pixelOf(impedanceLines().axis.from), pixelOf(impedanceLines().axis.to)});
    if (m_admittance) {
        for (const SmithGridLine& line : admittanceLines().circles)
            if (line.value != 0.0)
                addLines(m_admittanceGrid, line.arc, m_map, clip);
        for (const SmithGridLine& line : admittanceLines().arcs)
            addLines(m_admittanceGrid, line.arc, m_map, clip);
    }
}

void SmithChartLayout::placeLabels(const SmithGrid& outer)
{
    const QFontMetricsF metrics(SmithStyle::gridLabelFont());
    const double h = metrics.height();
    // Out from the rim (inward for outward = -1), clear of it by a few pixels
    // whichever way the text's box faces it.
    const auto radial = [&](SmithGridLabelKind kind, const SmithGridLine& line, double outward) {
        const QString text = gridValueText(line.value, true);
        const QPointF p = pixelOf(*line.label);
        const double angle = std::arg(*line.label);
        const double w = metrics.horizontalAdvance(text);
        const double reach =
            outward *
            (3.0 + 0.5 * (std::fabs(std::cos(angle)) * w + std::fabs(std::sin(angle)) * h));
        const QPointF middle(p.x() + reach * std::cos(angle), p.y() - reach * std::sin(angle));
        m_labels.push_back(
            {kind, line.value, text, QRectF(middle.x() - w / 2.0, middle.y() - h / 2.0, w, h)});
    };
    // Beside the circle's crossing of the axis: right and above, or left and below.
    const auto onAxis = [&](SmithGridLabelKind kind, const SmithGridLine& line, bool above) {
        const QString text = gridValueText(line.value, false);
        const QPointF p = pixelOf(*line.label);
        const double w = metrics.horizontalAdvance(text);
        m_labels.push_back({kind, line.value, text,
                            above ? QRectF(p.x() + 2.0, p.y() - h - 1.0, w, h)
                                  : QRectF(p.x() - w - 2.0, p.y() + 1.0, w, h)});
    };
    for (const SmithGridLine& line : impedanceLines().circles)
        if (line.label && line.value != 0.0)
            onAxis(SmithGridLabelKind::Resistance, line, true);
    for (const SmithGridLine& line : impedanceLines().arcs)
        if (line.label)
            radial(SmithGridLabelKind::Reactance, line, 1.0);
    if (m_viewRadius > 1.0) {
        for (const SmithGridLine& line : outer.circles)
            if (line.label && std::abs(*line.label) < m_viewRadius - 0.05)
                onAxis(SmithGridLabelKind::NegativeResistance, line, true);
    }
    if (m_admittance && m_map.scale >= kAdmittanceLabelsFrom) {
        for (const SmithGridLine& line : admittanceLines().circles)
            if (line.label && line.value != 0.0)
                onAxis(SmithGridLabelKind::Conductance, line, false);
        for (const SmithGridLine& line : admittanceLines().arcs)
            if (line.label)
                radial(SmithGridLabelKind::Susceptance, line, -1.0);
    }
}

void SmithChartLayout::buildItems(const SmithScene& scene)
{
    for (const SmithPathArc& path : scene.arcs())
        m_arcLines.push_back(arcPolylines(path.arc, m_map, scene.clipRadius()));
    for (std::size_t c = 0; c < scene.circles().size(); ++c) {
        SmithCircleDrawing drawing;
        for (const SmithArc& piece : scene.circleArcs(c))
            drawing.lines.push_back(arcPolyline(piece, m_map));
        // Built from the arcs in the view, never from the whole circle: one
        // far larger than the chart would not come out true as a curve of
        // the painter's.
        drawing.shade.setFillRule(Qt::OddEvenFill);
        for (const std::vector<SmithArc>& loop : scene.circleShade(c)) {
            QPolygonF outline;
            for (const SmithArc& arc : loop)
                outline << arcPolyline(arc, m_map);
            drawing.shade.addPolygon(outline);
            drawing.shade.closeSubpath();
        }
        m_circles.push_back(std::move(drawing));
    }
}

std::vector<SmithDrawnCurve> DrawSmithCurves(const SmithScene& scene, const SmithPixelMapping& map)
{
    std::vector<SmithDrawnCurve> drawn(scene.curves().size());
    for (std::size_t c = 0; c < drawn.size(); ++c) {
        const DecimatedSmithCurve curve =
            DecimateSmithCurve(scene.curveReflections(c), map, scene.viewRadius());
        SmithDrawnCurve& out = drawn[c];
        out.samples = curve.samples;
        out.pieces.reserve(curve.pieceStarts.size());
        for (std::size_t p = 0; p < curve.pieceStarts.size(); ++p) {
            const std::size_t first = curve.pieceStarts[p];
            const std::size_t last =
                p + 1 < curve.pieceStarts.size() ? curve.pieceStarts[p + 1] : curve.vertices.size();
            QPolygonF piece;
            piece.reserve(static_cast<qsizetype>(last - first));
            for (std::size_t v = first; v < last; ++v)
                piece << QPointF(curve.vertices[v].x, curve.vertices[v].y);
            out.pieces.push_back(std::move(piece));
        }
    }
    return drawn;
}
