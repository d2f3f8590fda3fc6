// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyCurves.h"

#include "CurveDecimation.h"
#include "NumberFormat.h"

#include <QChart>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPainter>
#include <QPen>
#include <QScreen>
#include <QValueAxis>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// More pieces than this and a curve is drawn as points: a chart of
// thousands of series would crawl, and so many breaks leave little line.
constexpr qsizetype kMaxLinePieces = 64;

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

// The pixels of an axis as the chart places points on it.
PixelAxis pixelsOf(const QAbstractAxis& axis, qreal pixels)
{
    if (const auto* log = qobject_cast<const QLogValueAxis*>(&axis))
        return PixelAxis(log->min(), log->max(), true, pixels);
    const auto& linear = static_cast<const QValueAxis&>(axis);
    return PixelAxis(linear.min(), linear.max(), false, pixels);
}

} // namespace

QFont FrequencyChartFont(bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

void StyleFrequencyChartAxis(QAbstractAxis& axis, const QString& title, QRgb colour)
{
    axis.setTitleText(title);
    axis.setTitleFont(FrequencyChartFont(true));
    axis.setLabelsFont(FrequencyChartFont(false));
    axis.setTitleBrush(QColor(colour));
    axis.setLabelsColor(QColor(colour));
}

std::pair<double, double> PaddedRange(double low, double high)
{
    if (!(low < high)) {
        const double room = low == 0.0 ? 1.0 : 0.1 * std::fabs(low);
        return {low - room, high + room};
    }
    const double room = 0.05 * (high - low);
    return {low - room, high + room};
}

QValueAxis* NewFrequencyChartValueAxis(const QString& title, QRgb colour, double low, double high)
{
    auto* axis = new QValueAxis;
    StyleFrequencyChartAxis(*axis, title, colour);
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

// One curve: its value at each frequency, its unbroken runs, and the
// series that draw it.
struct FrequencyCurves::Curve
{
    QAbstractAxis* axis = nullptr;
    // NaN where the frequency has no value.
    std::vector<double> y;
    qsizetype count = 0;
    // Points first .. last, in file order; any point without a value ends a run.
    std::vector<std::pair<std::int64_t, std::int64_t>> runs;
    bool asLines = true;
    // The line of each run of two points or more, and its run; as lines.
    std::vector<std::pair<QXYSeries*, std::size_t>> lines;
    // As dots, every point is one.
    QXYSeries* dots = nullptr;
};

FrequencyCurves::FrequencyCurves(QChart* chart, std::vector<double> frequenciesHz, QWidget* owner,
                                 double alsoHz)
    : QObject(owner), m_chart(chart), m_owner(owner), m_x(std::move(frequenciesHz))
{
    // The largest frequency picks the unit, and more than a decade between
    // the smallest and the largest positive one a log scale.
    double largest = -std::numeric_limits<double>::infinity();
    double smallest = std::numeric_limits<double>::infinity();
    double smallestPositive = std::numeric_limits<double>::infinity();
    const auto widen = [&](double hz) {
        if (!std::isfinite(hz))
            return;
        largest = std::max(largest, hz);
        smallest = std::min(smallest, hz);
        if (hz > 0.0)
            smallestPositive = std::min(smallestPositive, hz);
    };
    for (const double hz : m_x)
        widen(hz);
    widen(alsoHz);
    const Unit unit = unitFor(std::isfinite(largest) ? largest : 0.0);
    m_unitHz = unit.hz;
    m_unit = QString::fromLatin1(unit.name);
    m_logarithmic = std::isfinite(smallestPositive) && largest / smallestPositive > 10.0;
    if (m_logarithmic)
        smallest = smallestPositive;
    if (!std::isfinite(largest))
        smallest = largest = 0.0;
    for (double& x : m_x)
        x /= m_unitHz;

    const QString title = QStringLiteral("Frequenza [%1]").arg(m_unit);
    const QRgb ink = qRgb(0, 0, 0);
    const double low = smallest / m_unitHz;
    const double high = largest / m_unitHz;
    if (m_logarithmic) {
        auto* axis = new QLogValueAxis;
        StyleFrequencyChartAxis(*axis, title, ink);
        axis->setBase(10.0);
        // "%g" without a precision leaves every label out (Qt 6.4).
        axis->setLabelFormat(QStringLiteral("%.6g"));
        axis->setMinorTickCount(8);
        axis->setRange(low, high);
        m_frequencyAxis = axis;
    } else {
        const auto [from, to] = low < high ? std::pair(low, high) : PaddedRange(low, high);
        auto* axis = new QValueAxis;
        StyleFrequencyChartAxis(*axis, title, ink);
        // Ticks on round values, with as many decimals as their step needs.
        const double step = RoundStep((to - from) / 5.0);
        const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step))));
        axis->setRange(from, to);
        axis->setTickType(QValueAxis::TicksDynamic);
        axis->setTickAnchor(std::ceil(from / step) * step);
        axis->setTickInterval(step);
        axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
        m_frequencyAxis = axis;
    }
    m_from = low;
    m_to = high;
    m_chart->addAxis(m_frequencyAxis, Qt::AlignBottom);
}

// Its connection to the chart ends with it, or with the chart.
FrequencyCurves::~FrequencyCurves() = default;

bool FrequencyCurves::placed(double hz) const
{
    return std::isfinite(hz) && (!m_logarithmic || hz > 0.0);
}

qsizetype FrequencyCurves::addCurve(const QString& name, QRgb colour, QAbstractAxis* valueAxis,
                                    std::vector<double> y)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const bool logValues = qobject_cast<QLogValueAxis*>(valueAxis) != nullptr;
    Curve curve;
    curve.axis = valueAxis;
    curve.y = std::move(y);
    // A point needs a place on both of its axes.
    for (std::size_t i = 0; i < curve.y.size(); ++i) {
        double& v = curve.y[i];
        const bool onAxis = std::isfinite(m_x[i]) && (!m_logarithmic || m_x[i] > 0.0);
        if (!onAxis || !std::isfinite(v) || (logValues && !(v > 0.0)))
            v = kNaN;
        if (std::isnan(v))
            continue;
        const auto row = static_cast<std::int64_t>(i);
        if (curve.runs.empty() || curve.runs.back().second != row - 1)
            curve.runs.emplace_back(row, row);
        else
            curve.runs.back().second = row;
        ++curve.count;
    }
    curve.asLines = static_cast<qsizetype>(curve.runs.size()) <= kMaxLinePieces;

    QList<QXYSeries*> series;
    // Points no line can join: alone between breaks, or all of them.
    QList<QPointF> lone;
    for (std::size_t k = 0; curve.asLines && k < curve.runs.size(); ++k) {
        const auto [first, last] = curve.runs[k];
        if (last > first) {
            auto* line = new QLineSeries;
            QPen pen{QColor(colour), 1.5};
            pen.setCosmetic(true);
            line->setPen(pen);
            curve.lines.emplace_back(line, k);
            series << line;
        } else {
            const auto i = static_cast<std::size_t>(first);
            lone.append(QPointF(m_x[i], curve.y[i]));
        }
    }
    if (!curve.asLines || !lone.isEmpty()) {
        auto* dotted = new QLineSeries;
        const int size = curve.asLines ? 6 : 4;
        QPen none{QColor(colour)}; // the legend takes its colour
        none.setStyle(Qt::NoPen);
        dotted->setPen(none);
        dotted->setMarkerSize(size);
        // Painted as images: the usual markers are an item each, which
        // takes seconds for 10^5 points.
        dotted->setLightMarker(dotImage(size, colour, m_owner->devicePixelRatioF()));
        dotted->replace(lone);
        if (!curve.asLines)
            curve.dots = dotted;
        series << dotted;
    }

    bool named = false;
    for (QXYSeries* s : series) {
        s->setName(name);
        m_chart->addSeries(s);
        s->attachAxis(m_frequencyAxis);
        s->attachAxis(valueAxis);
        // One entry in the legend for the curve, however many pieces.
        for (QLegendMarker* entry : m_chart->legend()->markers(s))
            entry->setVisible(!named);
        named = true;
    }
    const qsizetype count = curve.count;
    m_curves.push_back(std::move(curve));
    return count;
}

void FrequencyCurves::start()
{
    // Until the chart is laid out, the pixels of the screen: no plot on it
    // is wider. Then those of the plot, whenever they change.
    const QScreen* shown = m_owner->screen();
    decimate(shown ? QSizeF(shown->size()) : QSizeF(1920, 1080));
    connect(m_chart, &QChart::plotAreaChanged, this, [this](const QRectF& area) {
        if (!area.isEmpty())
            decimate(area.size());
    });
}

void FrequencyCurves::decimate(QSizeF plotSize)
{
    // In device pixels, each cell one of them from the plot's left edge.
    const QSizeF pixels = plotSize * m_owner->devicePixelRatioF();
    if (pixels == m_pixels)
        return;
    const bool newColumns = pixels.width() != m_pixels.width();
    const PixelAxis across = pixelsOf(*m_frequencyAxis, pixels.width());
    const auto pointsAt = [this](const std::vector<std::int64_t>& kept,
                                 const std::vector<double>& y) {
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(kept.size()));
        for (const std::int64_t i : kept)
            points.append(
                QPointF(m_x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)]));
        return points;
    };
    for (Curve& curve : m_curves) {
        if (!curve.asLines) {
            const std::vector<std::int64_t> kept =
                DecimateDots(m_x, curve.y, across, pixelsOf(*curve.axis, pixels.height()));
            curve.dots->replace(pointsAt(kept, curve.y));
        } else if (newColumns) {
            for (const auto& [line, run] : curve.lines) {
                const auto [first, last] = curve.runs[run];
                line->replace(pointsAt(DecimateLine(m_x, curve.y, first, last, across), curve.y));
            }
        }
    }
    m_pixels = pixels;
}
