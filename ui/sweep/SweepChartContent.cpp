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

#include <cmath>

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

QValueAxis* newAxis(const QString& title, double low, double high, int ticks, ChartScale scale)
{
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setTitleFont(chartFont(scale, true));
    axis->setLabelsFont(chartFont(scale, false));
    axis->setLabelFormat(QStringLiteral("%.3g"));
    axis->setRange(low, high);
    axis->setTickCount(ticks);
    axis->applyNiceNumbers();
    return axis;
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

} // namespace

void FillSweepChart(QChart& chart, const SweepPlot& plot, ChartScale scale)
{
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    chart.setLocalizeNumbers(true);
    chart.setLocale(QLocale());

    const bool compact = scale == ChartScale::Compact;
    // A little room above the peak, so the marker is not cut by the frame.
    const double span = plot.yMax - plot.yMin;
    QValueAxis* x = newAxis(QStringLiteral("Reattanza del generatore Im(Ze) [Ω]"), plot.xMin,
                            plot.xMax, compact ? 5 : 9, scale);
    QValueAxis* y = newAxis(QStringLiteral("Potenza sul carico P [W]"),
                            plot.yMin < 0 ? plot.yMin - 0.05 * span : 0.0, plot.yMax + 0.05 * span,
                            compact ? 5 : 9, scale);
    // The reactance axis spans the sweep exactly, with ticks on round values.
    x->setRange(plot.xMin, plot.xMax);
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(0.0);
    x->setTickInterval(RoundStep((plot.xMax - plot.xMin) / (compact ? 4 : 8)));
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);

    QList<QAbstractSeries*> series;
    series << newLine(QStringLiteral("Campioni della ricerca"), plot.samples, kSampleColour,
                      compact ? 1.5 : 2.0, Qt::SolidLine);
    if (!plot.exact.isEmpty())
        series << newLine(QStringLiteral("Curva esatta"), plot.exact, kExactColour, 1.0,
                          Qt::DashLine);
    if (plot.showsOptimumLine)
        series << newLine(QStringLiteral("Ottimo esatto X*"),
                          {{plot.optimumReactance, y->min()}, {plot.optimumReactance, y->max()}},
                          kOptimumColour, 1.0, Qt::DotLine);
    auto* chosen = new QScatterSeries;
    chosen->setName(QStringLiteral("Campione scelto"));
    chosen->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    chosen->setMarkerSize(compact ? 7.0 : 10.0);
    chosen->setColor(QColor(kChosenColour));
    chosen->setBorderColor(QColor(kChosenColour));
    chosen->append(plot.chosen);
    series << chosen;

    for (QAbstractSeries* s : series) {
        chart.addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    }
}
