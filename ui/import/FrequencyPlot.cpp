// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyPlot.h"

#include "CurveDecimation.h"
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
#include <QScreen>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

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

// The pixels of an axis as the chart places points on it.
PixelAxis pixelsOf(const QAbstractAxis& axis, qreal pixels)
{
    if (const auto* log = qobject_cast<const QLogValueAxis*>(&axis))
        return PixelAxis(log->min(), log->max(), true, pixels);
    const auto& linear = static_cast<const QValueAxis&>(axis);
    return PixelAxis(linear.min(), linear.max(), false, pixels);
}

} // namespace

// One quantity of the plot: its value at each row, its unbroken runs, and
// the series that draw it.
struct FrequencyPlot::Curve
{
    QString name;
    QRgb colour = 0;
    QAbstractAxis* axis = nullptr;
    // NaN where the row has no value.
    std::vector<double> y;
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    qsizetype count = 0;
    // Rows first .. last, in file order; any row without a value ends a run.
    std::vector<std::pair<std::int64_t, std::int64_t>> runs;
    bool asLines = true;
    // The line of each run of two points or more, and its run; as lines.
    std::vector<std::pair<QXYSeries*, std::size_t>> lines;
    // As dots, every point is one.
    QXYSeries* dots = nullptr;

    // Rows come in file order: row i, once its value is known.
    void take(std::size_t i)
    {
        const double v = y[i];
        if (std::isnan(v))
            return;
        const auto row = static_cast<std::int64_t>(i);
        if (runs.empty() || runs.back().second != row - 1)
            runs.emplace_back(row, row);
        else
            runs.back().second = row;
        low = std::min(low, v);
        high = std::max(high, v);
        ++count;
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

    // One pass over the rows: each row's frequency and values, NaN where
    // there is none, and their ranges. The axis: the largest frequency
    // picks the unit, and more than a decade between the smallest and the
    // largest positive one a log scale.
    const std::size_t n = rows.size();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    m_x.resize(n);
    Curve power;
    power.name = QStringLiteral("Pmax");
    power.colour = kPowerColour;
    Curve rollett;
    rollett.name = QStringLiteral("K");
    rollett.colour = kRollettColour;
    power.y.resize(n);
    rollett.y.resize(n);
    double largest = -std::numeric_limits<double>::infinity();
    double smallest = std::numeric_limits<double>::infinity();
    double smallestPositive = std::numeric_limits<double>::infinity();
    // Pmax grows without bound as K falls to 1: over more than two
    // decades a log scale keeps the rest of the curve readable.
    double largestPower = 0.0;
    double smallestPower = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < n; ++i) {
        const FrequencyAnalysis& row = rows[i];
        const double hz = row.frequencyHz;
        m_x[i] = hz;
        if (std::isfinite(hz)) {
            largest = std::max(largest, hz);
            smallest = std::min(smallest, hz);
            if (hz > 0.0)
                smallestPositive = std::min(smallestPositive, hz);
        }
        const ExactOptimum& optimum = row.optimum;
        const bool available = row.conversion.verdict == ZVerdict::Available;
        const bool hasPower = available && optimum.verdict == OptimumVerdict::Bounded &&
                              std::isfinite(optimum.maxPower);
        power.y[i] = hasPower ? optimum.maxPower : kNaN;
        if (hasPower && optimum.maxPower > 0.0) {
            largestPower = std::max(largestPower, optimum.maxPower);
            smallestPower = std::min(smallestPower, optimum.maxPower);
        }
        rollett.y[i] = available && optimum.hasRollettK && std::isfinite(optimum.rollettK)
                           ? optimum.rollettK
                           : kNaN;
    }
    const Unit unit = unitFor(std::isfinite(largest) ? largest : 0.0);
    m_unitHz = unit.hz;
    m_unit = QString::fromLatin1(unit.name);
    m_logarithmic = std::isfinite(smallestPositive) && largest / smallestPositive > 10.0;
    if (m_logarithmic)
        smallest = smallestPositive;
    if (!std::isfinite(largest))
        smallest = largest = 0.0;
    m_powerLogarithmic = std::isfinite(smallestPower) && largestPower / smallestPower > 1e2;

    // A point needs a place on both of its axes.
    for (std::size_t i = 0; i < n; ++i) {
        const double hz = m_x[i];
        if (!std::isfinite(hz) || (m_logarithmic && !(hz > 0.0)))
            power.y[i] = rollett.y[i] = kNaN;
        else if (m_powerLogarithmic && !(power.y[i] > 0.0))
            power.y[i] = kNaN;
        m_x[i] = hz / m_unitHz;
        power.take(i);
        rollett.take(i);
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
    const auto [kLow, kHigh] =
        rollett.isEmpty() ? std::pair(0.0, 2.0)
                          : padded(std::min(rollett.low, 1.0), std::max(rollett.high, 1.0));
    m_kAxis = newValueAxis(QStringLiteral("K"), kRollettColour, kLow, kHigh);
    m_kAxis->setGridLineVisible(false);
    m_chart->addAxis(m_kAxis, Qt::AlignRight);

    power.axis = m_powerAxis;
    rollett.axis = m_kAxis;
    m_curves.push_back(std::move(power));
    m_curves.push_back(std::move(rollett));
    m_powerPoints = addCurve(m_curves[0]);
    m_kPoints = addCurve(m_curves[1]);

    if (!m_curves[1].isEmpty()) {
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

    // Until the chart is laid out, the pixels of the screen: no plot on it
    // is wider. Then those of the plot, whenever they change.
    const QScreen* shown = screen();
    decimate(shown ? QSizeF(shown->size()) : QSizeF(1920, 1080));
    connect(m_chart, &QChart::plotAreaChanged, this, [this](const QRectF& area) {
        if (!area.isEmpty())
            decimate(area.size());
    });

    // Not a stop of the dialog's focus order: the table is.
    for (QWidget* part : findChildren<QWidget*>())
        part->setFocusPolicy(Qt::NoFocus);
}

FrequencyPlot::~FrequencyPlot()
{
    // The chart outlives the curves, until QWidget deletes it.
    disconnect(m_chart, &QChart::plotAreaChanged, this, nullptr);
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

qsizetype FrequencyPlot::addCurve(Curve& curve)
{
    curve.asLines = static_cast<qsizetype>(curve.runs.size()) <= kMaxLinePieces;

    QList<QXYSeries*> series;
    // Points no line can join: alone between breaks, or all of them.
    QList<QPointF> lone;
    for (std::size_t k = 0; curve.asLines && k < curve.runs.size(); ++k) {
        const auto [first, last] = curve.runs[k];
        if (last > first) {
            auto* line = new QLineSeries;
            QPen pen{QColor(curve.colour), 1.5};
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
        QPen none{QColor(curve.colour)}; // the legend takes its colour
        none.setStyle(Qt::NoPen);
        dotted->setPen(none);
        dotted->setMarkerSize(size);
        // Painted as images: the usual markers are an item each, which
        // takes seconds for 10^5 points.
        dotted->setLightMarker(dotImage(size, curve.colour, devicePixelRatioF()));
        dotted->replace(lone);
        if (!curve.asLines)
            curve.dots = dotted;
        series << dotted;
    }

    bool named = false;
    for (QXYSeries* s : series) {
        s->setName(curve.name);
        m_chart->addSeries(s);
        s->attachAxis(m_frequencyAxis);
        s->attachAxis(curve.axis);
        // One entry in the legend for the curve, however many pieces.
        for (QLegendMarker* entry : m_chart->legend()->markers(s))
            entry->setVisible(!named);
        named = true;
    }
    return curve.count;
}

void FrequencyPlot::decimate(QSizeF plotSize)
{
    // In device pixels, each cell one of them from the plot's left edge.
    const QSizeF pixels = plotSize * devicePixelRatioF();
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
