// SPDX-License-Identifier: GPL-3.0-or-later
#include "SweepChartContent.h"

#include "NumberFormat.h"
#include "SweepPlot.h"

#include <QChart>
#include <QFont>
#include <QLineSeries>
#include <QLocale>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The schematic's ink, so the chart reads as part of the same window.
constexpr QRgb kSampleColour = qRgb(24, 17, 113);
constexpr QRgb kExactColour = qRgb(230, 120, 0);
constexpr QRgb kOptimumColour = qRgb(48, 96, 46);
constexpr QRgb kChosenColour = qRgb(200, 0, 0);

QFont chartFont(ChartScale scale, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(scale == ChartScale::Compact ? 9 : 12);
    font.setBold(bold);
    return font;
}

QValueAxis* newAxis(const QString& title, ChartScale scale)
{
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setTitleFont(chartFont(scale, true));
    axis->setLabelsFont(chartFont(scale, false));
    axis->setLabelFormat(QStringLiteral("%.3g"));
    return axis;
}

struct AxisRange
{
    double low, high;
    int ticks;
};

// What applyNiceNumbers makes of a range and tick count, worked out on an
// axis of no chart: set on a chart's axis, each change moves every series.
AxisRange niceRange(double low, double high, int ticks)
{
    QValueAxis nice;
    nice.setRange(low, high);
    nice.setTickCount(ticks);
    nice.applyNiceNumbers();
    return {nice.min(), nice.max(), nice.tickCount()};
}

QLineSeries* newLine(const QString& name, const QList<QPointF>& points, QRgb colour, qreal width,
                     Qt::PenStyle style)
{
    auto* series = new QLineSeries;
    series->setName(name);
    QPen pen(QColor(colour), width, style);
    pen.setCosmetic(true);
    series->setPen(pen);
    series->replace(points);
    return series;
}

// The chart's two axes, made when it has not got them.
std::pair<QValueAxis*, QValueAxis*> axesOf(QChart& chart, ChartScale scale)
{
    auto* x = qobject_cast<QValueAxis*>(chart.axes(Qt::Horizontal).value(0));
    auto* y = qobject_cast<QValueAxis*>(chart.axes(Qt::Vertical).value(0));
    if (chart.axes().size() == 2 && x && y)
        return {x, y};
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    x = newAxis(QStringLiteral("Reattanza del generatore Im(Ze) [Ω]"), scale);
    y = newAxis(QStringLiteral("Potenza sul carico P [W]"), scale);
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    return {x, y};
}

} // namespace

// The axes and series of the last plot are kept when they are those this
// plot needs: their points move instead of new items being made and laid out.
void FillSweepChart(QChart& chart, const SweepPlot& plot, ChartScale scale)
{
    const auto [x, y] = axesOf(chart, scale);
    // A zoom would otherwise come back at the next zoomReset.
    if (chart.isZoomed())
        chart.zoomReset();
    chart.setLocalizeNumbers(true);
    chart.setLocale(QLocale());

    const bool compact = scale == ChartScale::Compact;
    const int ticks = compact ? 5 : 9;
    // A little room above the peak, so the marker is not cut by the frame.
    const double span = plot.yMax - plot.yMin;
    const AxisRange power =
        niceRange(plot.yMin < 0 ? plot.yMin - 0.05 * span : 0.0, plot.yMax + 0.05 * span, ticks);
    y->setTickCount(power.ticks);
    y->setRange(power.low, power.high);
    // The reactance axis spans the sweep exactly, with ticks on round values.
    // Fixed ones while the range moves: at the last plot's interval, ticks
    // over a far wider sweep could number billions.
    x->setTickType(QValueAxis::TicksFixed);
    x->setTickCount(niceRange(plot.xMin, plot.xMax, ticks).ticks);
    x->setRange(plot.xMin, plot.xMax);
    x->setTickAnchor(0.0);
    x->setTickInterval(RoundStep((plot.xMax - plot.xMin) / (compact ? 4 : 8)));
    x->setTickType(QValueAxis::TicksDynamic);

    // The lines drawn, in order, and then the chosen sample.
    struct Line
    {
        QString name;
        QList<QPointF> points;
        QRgb colour;
        qreal width;
        Qt::PenStyle style;
    };
    QList<Line> lines = {{QStringLiteral("Campioni della ricerca"), plot.samples, kSampleColour,
                          compact ? 1.5 : 2.0, Qt::SolidLine}};
    if (!plot.exact.isEmpty())
        lines.append({QStringLiteral("Curva esatta"), plot.exact, kExactColour, 1.0, Qt::DashLine});
    if (plot.showsOptimumLine)
        lines.append({QStringLiteral("Ottimo esatto X*"),
                      {{plot.optimumReactance, y->min()}, {plot.optimumReactance, y->max()}},
                      kOptimumColour,
                      1.0,
                      Qt::DotLine});
    const QString chosenName = QStringLiteral("Campione scelto");

    const QList<QAbstractSeries*> series = chart.series();
    const bool same =
        series.size() == lines.size() + 1 && series.back()->name() == chosenName &&
        std::equal(lines.begin(), lines.end(), series.begin(),
                   [](const Line& l, const QAbstractSeries* s) { return s->name() == l.name; });
    if (same) {
        for (qsizetype k = 0; k < lines.size(); ++k)
            static_cast<QXYSeries*>(series[k])->replace(lines[k].points);
        static_cast<QXYSeries*>(series.back())->replace(QList<QPointF>{plot.chosen});
        return;
    }

    chart.removeAllSeries();
    QList<QAbstractSeries*> made;
    for (const Line& l : lines)
        made << newLine(l.name, l.points, l.colour, l.width, l.style);
    auto* chosen = new QScatterSeries;
    chosen->setName(chosenName);
    chosen->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    chosen->setMarkerSize(compact ? 7.0 : 10.0);
    chosen->setColor(QColor(kChosenColour));
    chosen->setBorderColor(QColor(kChosenColour));
    chosen->append(plot.chosen);
    made << chosen;

    for (QAbstractSeries* s : made) {
        chart.addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    }
}
