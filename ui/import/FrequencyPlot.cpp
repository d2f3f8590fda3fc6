// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyPlot.h"

#include "FrequencyText.h"

#include <QChart>
#include <QChartView>
#include <QFont>
#include <QGraphicsLayout>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QLogValueAxis>
#include <QPainter>
#include <QPen>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The ink of the sweep's plot, so both charts read alike.
constexpr QRgb kPowerColour = qRgb(24, 17, 113);
constexpr QRgb kRollettColour = qRgb(230, 120, 0);
constexpr QRgb kMarkerColour = qRgb(200, 0, 0);

// More pieces than this and a curve is drawn as points: a chart of
// thousands of series would crawl, and so many breaks leave little line.
constexpr qsizetype kMaxLinePieces = 64;

QFont chartFont(bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

void styleAxis(QAbstractAxis& axis, const QString& title, QRgb colour)
{
    axis.setTitleText(title);
    axis.setTitleFont(chartFont(true));
    axis.setLabelsFont(chartFont(false));
    axis.setTitleBrush(QColor(colour));
    axis.setLabelsColor(QColor(colour));
}

// 1, 2 or 5 times a power of ten, the nearest at or above the step.
double roundStep(double step)
{
    const double decade = std::pow(10.0, std::floor(std::log10(step)));
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * decade >= step)
            return m * decade;
    }
    return 10.0 * decade;
}

// A value range with a little room at both ends; a single value gets some.
std::pair<double, double> padded(double low, double high)
{
    if (!(low < high)) {
        const double room = low == 0.0 ? 1.0 : 0.1 * std::fabs(low);
        return {low - room, high + room};
    }
    const double room = 0.05 * (high - low);
    return {low - room, high + room};
}

QValueAxis* newValueAxis(const QString& title, QRgb colour, double low, double high)
{
    auto* axis = new QValueAxis;
    styleAxis(*axis, title, colour);
    axis->setLabelFormat(QStringLiteral("%.3g"));
    axis->setRange(low, high);
    axis->setTickCount(6);
    axis->applyNiceNumbers();
    // Ticks counted from 0, not summed from the low end: a sum lands on
    // -2.78e-17 where 0 belongs.
    const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
    if (step > 0) {
        axis->setTickType(QValueAxis::TicksDynamic);
        axis->setTickAnchor(0.0);
        axis->setTickInterval(step);
    }
    return axis;
}

QImage dotImage(int size, QRgb colour, qreal pixelRatio)
{
    const int pixels = static_cast<int>(std::ceil(size * pixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(colour));
    painter.drawEllipse(QRectF(0, 0, size, size));
    return image;
}

struct Unit
{
    double hz;
    const char* name;
};

// The largest unit the largest frequency is at least one of.
Unit unitFor(double largestHz)
{
    if (largestHz >= 1e9)
        return {1e9, "GHz"};
    if (largestHz >= 1e6)
        return {1e6, "MHz"};
    if (largestHz >= 1e3)
        return {1e3, "kHz"};
    return {1.0, "Hz"};
}

} // namespace

// One quantity of the plot: its unbroken runs of points.
struct FrequencyPlot::Curve
{
    QString name;
    QRgb colour;
    QList<QList<QPointF>> runs;
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();

    // Rows come in file order; any row without a value ends the run.
    void add(std::optional<QPointF> point)
    {
        if (!point) {
            if (!runs.isEmpty() && !runs.back().isEmpty())
                runs.append(QList<QPointF>());
            return;
        }
        if (runs.isEmpty())
            runs.append(QList<QPointF>());
        runs.back().append(*point);
        low = std::min(low, point->y());
        high = std::max(high, point->y());
    }

    bool isEmpty() const { return low > high; }
};

FrequencyPlot::FrequencyPlot(const std::vector<FrequencyAnalysis>& rows, QWidget* parent)
    : QWidget(parent), m_chart(new QChart), m_view(new QChartView(m_chart, this))
{
    setObjectName(QStringLiteral("FrequencyPlot"));
    setAccessibleName(QStringLiteral("Pmax e K in funzione della frequenza"));
    setFocusPolicy(Qt::NoFocus);

    m_chart->layout()->setContentsMargins(0, 0, 0, 0);
    m_chart->setMargins(QMargins(4, 2, 4, 2));
    m_chart->setBackgroundRoundness(0);
    m_chart->setLocalizeNumbers(true);
    m_chart->setLocale(QLocale());
    m_chart->legend()->setAlignment(Qt::AlignTop);
    m_chart->legend()->setFont(chartFont(false));
    m_view->setObjectName(QStringLiteral("FrequencyPlotView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    // The axis: the largest frequency picks the unit, and more than a
    // decade between the smallest and the largest positive one a log scale.
    double largest = -std::numeric_limits<double>::infinity();
    double smallest = std::numeric_limits<double>::infinity();
    double smallestPositive = std::numeric_limits<double>::infinity();
    for (const FrequencyAnalysis& row : rows) {
        if (!std::isfinite(row.frequencyHz))
            continue;
        largest = std::max(largest, row.frequencyHz);
        smallest = std::min(smallest, row.frequencyHz);
        if (row.frequencyHz > 0.0)
            smallestPositive = std::min(smallestPositive, row.frequencyHz);
    }
    const Unit unit = unitFor(std::isfinite(largest) ? largest : 0.0);
    m_unitHz = unit.hz;
    m_unit = QString::fromLatin1(unit.name);
    m_logarithmic = std::isfinite(smallestPositive) && largest / smallestPositive > 10.0;
    if (m_logarithmic)
        smallest = smallestPositive;
    if (!std::isfinite(largest))
        smallest = largest = 0.0;

    // Pmax grows without bound as K falls to 1: over more than two
    // decades a log scale keeps the rest of the curve readable.
    double largestPower = 0.0;
    double smallestPower = std::numeric_limits<double>::infinity();
    for (const FrequencyAnalysis& row : rows) {
        const ExactOptimum& optimum = row.optimum;
        if (row.conversion.verdict == ZVerdict::Available &&
            optimum.verdict == OptimumVerdict::Bounded && std::isfinite(optimum.maxPower) &&
            optimum.maxPower > 0.0) {
            largestPower = std::max(largestPower, optimum.maxPower);
            smallestPower = std::min(smallestPower, optimum.maxPower);
        }
    }
    m_powerLogarithmic = std::isfinite(smallestPower) && largestPower / smallestPower > 1e2;

    Curve power{QStringLiteral("Pmax"), kPowerColour, {}};
    Curve rollett{QStringLiteral("K"), kRollettColour, {}};
    for (const FrequencyAnalysis& row : rows) {
        const bool placed = std::isfinite(row.frequencyHz) &&
                            (!m_logarithmic || row.frequencyHz > 0.0) &&
                            row.conversion.verdict == ZVerdict::Available;
        const double x = row.frequencyHz / m_unitHz;
        const ExactOptimum& optimum = row.optimum;
        const bool hasPower = placed && optimum.verdict == OptimumVerdict::Bounded &&
                              std::isfinite(optimum.maxPower) &&
                              (!m_powerLogarithmic || optimum.maxPower > 0.0);
        const bool hasK = placed && optimum.hasRollettK && std::isfinite(optimum.rollettK);
        power.add(hasPower ? std::optional(QPointF(x, optimum.maxPower)) : std::nullopt);
        rollett.add(hasK ? std::optional(QPointF(x, optimum.rollettK)) : std::nullopt);
    }

    m_frequencyAxis = newFrequencyAxis(smallest / m_unitHz, largest / m_unitHz);
    m_chart->addAxis(m_frequencyAxis, Qt::AlignBottom);
    // Pmax from zero, which it never goes below.
    auto [powerLow, powerHigh] = power.isEmpty()
                                     ? std::pair(0.0, 1.0)
                                     : padded(std::min(0.0, power.low), std::max(0.0, power.high));
    if (power.isEmpty() || power.low >= 0.0)
        powerLow = 0.0;
    if (m_powerLogarithmic) {
        auto* axis = new QLogValueAxis;
        styleAxis(*axis, QStringLiteral("Pmax [W]"), kPowerColour);
        axis->setBase(10.0);
        axis->setLabelFormat(QStringLiteral("%.3g"));
        axis->setRange(smallestPower / 2, largestPower * 2);
        m_powerAxis = axis;
    } else {
        m_powerAxis = newValueAxis(QStringLiteral("Pmax [W]"), kPowerColour, powerLow, powerHigh);
    }
    m_chart->addAxis(m_powerAxis, Qt::AlignLeft);
    // K = 1 always in view: above it the maximum is finite.
    const auto [kLow, kHigh] = rollett.isEmpty()
                                   ? std::pair(0.0, 2.0)
                                   : padded(std::min(rollett.low, 1.0), std::max(rollett.high, 1.0));
    m_kAxis = newValueAxis(QStringLiteral("K"), kRollettColour, kLow, kHigh);
    m_kAxis->setGridLineVisible(false);
    m_chart->addAxis(m_kAxis, Qt::AlignRight);

    m_powerPoints = addCurve(power, m_powerAxis);
    m_kPoints = addCurve(rollett, m_kAxis);

    if (!rollett.isEmpty()) {
        auto* stable = new QLineSeries;
        stable->setName(QStringLiteral("K = 1"));
        QPen dashed{QColor(kRollettColour), 1.0, Qt::DashLine};
        dashed.setCosmetic(true);
        stable->setPen(dashed);
        const double from = smallest / m_unitHz;
        const double to = largest / m_unitHz;
        stable->replace(QList<QPointF>{{from, 1.0}, {to > from ? to : from + 1.0, 1.0}});
        m_chart->addSeries(stable);
        stable->attachAxis(m_frequencyAxis);
        stable->attachAxis(m_kAxis);
    }

    m_marker = new QLineSeries;
    m_marker->setName(QStringLiteral("Frequenza scelta"));
    QPen pen{QColor(kMarkerColour), 1.5};
    pen.setCosmetic(true);
    m_marker->setPen(pen);
    m_chart->addSeries(m_marker);
    m_marker->attachAxis(m_frequencyAxis);
    m_marker->attachAxis(m_kAxis);
    // Always shown, empty when there is no line: a series shown again would
    // bring back its entry in the legend.
    for (QLegendMarker* entry : m_chart->legend()->markers(m_marker))
        entry->setVisible(false);

    // Not a stop of the dialog's focus order: the table is.
    for (QWidget* part : findChildren<QWidget*>())
        part->setFocusPolicy(Qt::NoFocus);
}

QAbstractAxis* FrequencyPlot::newFrequencyAxis(double low, double high)
{
    const QString title = QStringLiteral("Frequenza [%1]").arg(m_unit);
    const QRgb ink = qRgb(0, 0, 0);
    if (m_logarithmic) {
        auto* axis = new QLogValueAxis;
        styleAxis(*axis, title, ink);
        axis->setBase(10.0);
        // "%g" without a precision leaves every label out (Qt 6.4).
        axis->setLabelFormat(QStringLiteral("%.6g"));
        axis->setMinorTickCount(8);
        axis->setRange(low, high);
        return axis;
    }
    const auto [from, to] = low < high ? std::pair(low, high) : padded(low, high);
    auto* axis = new QValueAxis;
    styleAxis(*axis, title, ink);
    // Ticks on round values, with as many decimals as their step needs.
    const double step = roundStep((to - from) / 5.0);
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step))));
    axis->setRange(from, to);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(std::ceil(from / step) * step);
    axis->setTickInterval(step);
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
    return axis;
}

qsizetype FrequencyPlot::addCurve(const Curve& curve, QAbstractAxis* valueAxis)
{
    qsizetype pieces = 0;
    for (const QList<QPointF>& run : curve.runs)
        pieces += run.isEmpty() ? 0 : 1;
    const bool asLines = pieces <= kMaxLinePieces;

    QList<QXYSeries*> series;
    // Points no line can join: alone between breaks, or all of them.
    QList<QPointF> dots;
    qsizetype count = 0;
    for (const QList<QPointF>& run : curve.runs) {
        count += run.size();
        if (asLines && run.size() > 1) {
            auto* line = new QLineSeries;
            QPen pen{QColor(curve.colour), 1.5};
            pen.setCosmetic(true);
            line->setPen(pen);
            line->replace(run);
            series << line;
        } else {
            dots << run;
        }
    }
    if (!dots.isEmpty()) {
        auto* dotted = new QLineSeries;
        const int size = asLines ? 6 : 4;
        QPen none{QColor(curve.colour)}; // the legend takes its colour
        none.setStyle(Qt::NoPen);
        dotted->setPen(none);
        dotted->setMarkerSize(size);
        // Painted as images: the usual markers are an item each, which
        // takes seconds for 10^5 points.
        dotted->setLightMarker(dotImage(size, curve.colour, devicePixelRatioF()));
        dotted->replace(dots);
        series << dotted;
    }

    bool named = false;
    for (QXYSeries* s : series) {
        s->setName(curve.name);
        m_chart->addSeries(s);
        s->attachAxis(m_frequencyAxis);
        s->attachAxis(valueAxis);
        // One entry in the legend for the curve, however many pieces.
        for (QLegendMarker* entry : m_chart->legend()->markers(s))
            entry->setVisible(!named);
        named = true;
    }
    return count;
}

void FrequencyPlot::markFrequency(std::optional<double> hz)
{
    const bool shown = hz && std::isfinite(*hz) && (!m_logarithmic || *hz > 0.0);
    m_markerHz = shown ? hz : std::nullopt;
    if (!shown) {
        m_marker->clear();
        setAccessibleDescription(QString());
        return;
    }
    const double x = *hz / m_unitHz;
    m_marker->replace(QList<QPointF>{{x, m_kAxis->min()}, {x, m_kAxis->max()}});
    setAccessibleDescription(QStringLiteral("Frequenza scelta: %1")
                                 .arg(QString::fromStdString(FormatFrequency(
                                     *hz, QLocale::system().decimalPoint().toStdString()))));
}
