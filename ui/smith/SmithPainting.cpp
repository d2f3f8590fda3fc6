// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmithPainting.h"

#include "SmithScene.h"
#include "SmithStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

using Complex = std::complex<double>;
using namespace SmithStyle;

QPen cosmeticPen(const QColor& colour, double width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen{colour, width, style, Qt::RoundCap, Qt::RoundJoin};
    pen.setCosmetic(true);
    return pen;
}

void drawLines(QPainter& painter, const std::vector<QPolygonF>& lines)
{
    for (const QPolygonF& line : lines)
        painter.drawPolyline(line);
}

void drawCaption(QPainter& painter, const SmithChartLayout& layout, const QString& caption)
{
    painter.fillRect(QRect(QPoint(0, 0), layout.size()), Qt::white);
    painter.setPen(QColor(kInk));
    painter.setFont(captionFont());
    painter.drawText(layout.captionRect(), Qt::AlignLeft | Qt::AlignVCenter, caption);
}

void drawGrid(QPainter& painter, const SmithChartLayout& layout)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(cosmeticPen(QColor(kOuterGrid), 1.0, Qt::DashLine));
    drawLines(painter, layout.outerGrid());
    painter.setPen(cosmeticPen(QColor(kGrid), 1.0));
    drawLines(painter, layout.grid());
    painter.setPen(cosmeticPen(QColor(kAdmittance), 1.0));
    drawLines(painter, layout.admittanceGrid());
    if (layout.viewRadius() > 1.0) {
        painter.setPen(cosmeticPen(QColor(kBorder), 1.0));
        painter.drawEllipse(layout.centre(), layout.border(), layout.border());
    }
    painter.setPen(cosmeticPen(QColor(kRim), 1.5));
    painter.drawEllipse(layout.centre(), layout.unitRadius(), layout.unitRadius());
}

void drawGridLabels(QPainter& painter, const SmithChartLayout& layout)
{
    painter.setFont(gridLabelFont());
    for (const SmithGridLabel& label : layout.labels()) {
        const bool admittance = label.kind == SmithGridLabelKind::Conductance ||
                                label.kind == SmithGridLabelKind::Susceptance;
        painter.setPen(QColor(admittance ? kAdmittanceLabel : kGridLabel));
        painter.drawText(label.rect, Qt::AlignCenter, label.text);
    }
}

void drawCircles(QPainter& painter, const SmithScene& scene, const SmithChartLayout& layout)
{
    const std::vector<SmithCircle>& circles = scene.circles();
    painter.setPen(Qt::NoPen);
    for (std::size_t c = 0; c < circles.size(); ++c) {
        if (layout.circles()[c].shade.isEmpty())
            continue;
        QColor shade = circles[c].colour;
        shade.setAlpha(kShadeAlpha);
        painter.setBrush(shade);
        painter.drawPath(layout.circles()[c].shade);
    }
    painter.setBrush(Qt::NoBrush);
    for (std::size_t c = 0; c < circles.size(); ++c) {
        painter.setPen(cosmeticPen(circles[c].colour, 1.5));
        drawLines(painter, layout.circles()[c].lines);
    }
}

void drawArcs(QPainter& painter, const SmithScene& scene, const SmithChartLayout& layout)
{
    painter.setBrush(Qt::NoBrush);
    for (std::size_t a = 0; a < scene.arcs().size(); ++a) {
        painter.setPen(cosmeticPen(scene.arcs()[a].colour, 2.5));
        drawLines(painter, layout.arcLines()[a]);
    }
}

void drawCurves(QPainter& painter, const SmithScene& scene,
                const std::vector<SmithDrawnCurve>& curves)
{
    for (std::size_t c = 0; c < curves.size(); ++c) {
        const QColor& colour = scene.curves()[c].colour;
        painter.setPen(cosmeticPen(colour, 1.5));
        for (const QPolygonF& piece : curves[c].pieces) {
            if (piece.size() == 1) {
                painter.setBrush(colour);
                painter.drawEllipse(piece.front(), 1.5, 1.5);
                painter.setBrush(Qt::NoBrush);
                continue;
            }
            // In short runs: the raster engine fills a wide line's outline
            // at a cost that grows faster than its length.
            constexpr qsizetype kRun = 32;
            for (qsizetype first = 0; first + 1 < piece.size(); first += kRun)
                painter.drawPolyline(piece.constData() + first,
                                     static_cast<int>(std::min(kRun + 1, piece.size() - first)));
        }
    }
}

// A triangle on the border, pointing out the way the point lies.
void drawBorderMark(QPainter& painter, const SmithChartLayout& layout, Complex at)
{
    const double angle = std::arg(at);
    const QPointF out(std::cos(angle), -std::sin(angle));
    const QPointF across(-out.y(), out.x());
    const QPointF tip = layout.centre() + out * (layout.border() + 2.0);
    const QPointF base = layout.centre() + out * (layout.border() - 9.0);
    painter.drawPolygon(QPolygonF{tip, base + across * 5.5, base - across * 5.5});
}

void drawMarkers(QPainter& painter, const SmithScene& scene, const SmithChartLayout& layout)
{
    const std::vector<SmithPoint>& points = scene.points();
    // Rings first: a dot at the same place stays in sight inside one.
    std::vector<std::size_t> order(points.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_partition(order.begin(), order.end(), [&points](std::size_t p) {
        return points[p].marker == SmithMarker::Ring;
    });
    for (const std::size_t p : order) {
        bool inside = false;
        const Complex at = scene.markerPosition(p, inside);
        const QColor& colour = points[p].colour;
        if (inside && points[p].marker == SmithMarker::Ring) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::white, 4.0));
            painter.drawEllipse(layout.pixelOf(at), kRingRadius, kRingRadius);
            painter.setPen(QPen(colour, 2.0));
            painter.drawEllipse(layout.pixelOf(at), kRingRadius, kRingRadius);
            continue;
        }
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(colour);
        if (inside)
            painter.drawEllipse(layout.pixelOf(at), kMarkerRadius + 0.75, kMarkerRadius + 0.75);
        else
            drawBorderMark(painter, layout, at);
    }
}

void drawLegend(QPainter& painter, const SmithChartLayout& layout)
{
    painter.setFont(legendFont());
    const QFontMetricsF metrics(painter.font());
    for (const SmithLegendEntry& e : layout.legend()) {
        const double y = e.rect.center().y();
        const double x = e.rect.left();
        const QPointF sign(x + 9.0, y);
        if (e.line || e.thick) {
            painter.setPen(cosmeticPen(e.colour, e.thick ? 2.5 : 1.5));
            painter.drawLine(QPointF(x + 1.0, y), QPointF(x + 17.0, y));
        }
        if (e.circle) {
            QColor shade = e.colour;
            shade.setAlpha(kShadeAlpha);
            painter.setPen(cosmeticPen(e.colour, 1.5));
            painter.setBrush(e.shaded ? QBrush(shade) : QBrush(Qt::NoBrush));
            painter.drawEllipse(sign, kMarkerRadius + 2.0, kMarkerRadius + 2.0);
            painter.setBrush(Qt::NoBrush);
        }
        if (e.ring) {
            painter.setPen(QPen(e.colour, 2.0));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(sign, kMarkerRadius + 1.5, kMarkerRadius + 1.5);
        } else if (e.marker) {
            painter.setPen(QPen(Qt::white, 1.0));
            painter.setBrush(e.colour);
            painter.drawEllipse(sign, kMarkerRadius, kMarkerRadius);
            painter.setBrush(Qt::NoBrush);
        }
        painter.setPen(QColor(kInk));
        const QRectF text = e.rect.adjusted(kSwatch, 0.0, 0.0, 0.0);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(e.text, Qt::ElideRight, text.width()));
    }
}

} // namespace

void PaintSmithChart(QPainter& painter, const SmithScene& scene, const SmithChartLayout& layout,
                     const std::vector<SmithDrawnCurve>& curves, const QString& caption)
{
    painter.setRenderHint(QPainter::Antialiasing);
    drawCaption(painter, layout, caption);
    drawGrid(painter, layout);
    drawGridLabels(painter, layout);
    drawCircles(painter, scene, layout);
    drawArcs(painter, scene, layout);
    drawCurves(painter, scene, curves);
    drawMarkers(painter, scene, layout);
    drawLegend(painter, layout);
}
