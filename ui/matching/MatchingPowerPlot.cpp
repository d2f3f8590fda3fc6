// SPDX-License-Identifier: GPL-3.0-or-later
#include "MatchingPowerPlot.h"

#include "FrequencyText.h"
#include "MatchingFormat.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QLogValueAxis>
#include <QPen>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The chooser's inks: Pmax as there, the parts' power in the marker's red family.
constexpr QRgb kPartsColour = qRgb(24, 17, 113);
constexpr QRgb kMaxPowerColour = qRgb(230, 120, 0);
constexpr QRgb kMarkerColour = qRgb(200, 0, 0);

QFont chartFont(bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

void styleAxis(QAbstractAxis& axis, const QString& title)
{
    axis.setTitleText(title);
    axis.setTitleFont(chartFont(true));
    axis.setLabelsFont(chartFont(false));
}

struct Unit
{
    double hz;
    const char* name;
};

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

// Unbroken runs of the points that have a value: NaN ends a run.
QList<QList<QPointF>> runsOf(const std::vector<double>& hz, const std::vector<double>& values,
                             double unitHz, bool logX, bool logY, qsizetype& count)
{
    QList<QList<QPointF>> runs;
    QList<QPointF> run;
    count = 0;
    for (std::size_t i = 0; i < hz.size(); ++i) {
        const bool placed = std::isfinite(values[i]) && std::isfinite(hz[i]) &&
                            (!logX || hz[i] > 0.0) && (!logY || values[i] > 0.0);
        if (!placed) {
            if (!run.isEmpty())
                runs.append(std::exchange(run, {}));
            continue;
        }
        run.append(QPointF(hz[i] / unitHz, values[i]));
        ++count;
    }
    if (!run.isEmpty())
        runs.append(run);
    return runs;
}

} // namespace

MatchingPowerPlot::MatchingPowerPlot(QWidget* parent)
    : QWidget(parent), m_chart(new QChart), m_view(new QChartView(m_chart, this))
{
    setObjectName(QStringLiteral("MatchingPowerPlot"));
    setAccessibleName(QStringLiteral("Potenza sul carico in funzione della frequenza"));
    setFocusPolicy(Qt::NoFocus);
    m_chart->layout()->setContentsMargins(0, 0, 0, 0);
    m_chart->setMargins(QMargins(4, 2, 4, 2));
    m_chart->setBackgroundRoundness(0);
    m_chart->setLocalizeNumbers(true);
    m_chart->setLocale(QLocale());
    m_chart->legend()->setAlignment(Qt::AlignTop);
    m_chart->legend()->setFont(chartFont(false));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_view->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

void MatchingPowerPlot::clear()
{
    m_chart->removeAllSeries();
    for (QAbstractAxis* axis : m_chart->axes()) {
        m_chart->removeAxis(axis);
        delete axis;
    }
    m_powerPoints = m_maxPowerPoints = 0;
    m_markerHz = 0.0;
    m_curves = {};
    setAccessibleDescription(QString());
}

void MatchingPowerPlot::addCurve(const QList<QList<QPointF>>& runs, const QString& name,
                                 QRgb colour, QAbstractAxis* x, QAbstractAxis* y)
{
    // So many breaks leave little line, and a series each would crawl: dots.
    constexpr qsizetype kMaxLinePieces = 64;
    if (runs.size() > kMaxLinePieces) {
        auto* dots = new QLineSeries;
        QPen none{QColor(colour)};
        none.setStyle(Qt::NoPen);
        dots->setPen(none);
        dots->setPointsVisible(true);
        dots->setMarkerSize(3);
        for (const QList<QPointF>& run : runs)
            dots->append(run);
        dots->setName(name);
        m_chart->addSeries(dots);
        dots->attachAxis(x);
        dots->attachAxis(y);
        return;
    }
    bool named = false;
    for (const QList<QPointF>& run : runs) {
        auto* line = new QLineSeries;
        QPen pen{QColor(colour), 1.5};
        pen.setCosmetic(true);
        line->setPen(pen);
        // A lone point between breaks shows as a dot.
        line->setPointsVisible(run.size() == 1);
        line->replace(run);
        line->setName(name);
        m_chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
        for (QLegendMarker* entry : m_chart->legend()->markers(line))
            entry->setVisible(!named);
        named = true;
    }
}

void MatchingPowerPlot::setCurves(const PowerOverFrequency& curves, double designHz,
                                  const QString& partsName)
{
    clear();
    double largest = 0.0;
    double smallestPositive = std::numeric_limits<double>::infinity();
    for (const double hz : curves.frequencyHz) {
        if (!std::isfinite(hz))
            continue;
        largest = std::max(largest, hz);
        if (hz > 0.0)
            smallestPositive = std::min(smallestPositive, hz);
    }
    largest = std::max(largest, designHz);
    smallestPositive = std::min(smallestPositive, designHz);
    const Unit unit = unitFor(largest);
    m_unit = QString::fromLatin1(unit.name);
    m_logarithmic = largest / smallestPositive > 10.0;
    double smallest = m_logarithmic ? smallestPositive : largest;
    if (!m_logarithmic) {
        for (const double hz : curves.frequencyHz)
            if (std::isfinite(hz))
                smallest = std::min(smallest, hz);
        smallest = std::min(smallest, designHz);
    }

    double low = std::numeric_limits<double>::infinity();
    double high = 0.0;
    for (const auto* values : {&curves.power, &curves.maxPower})
        for (const double p : *values)
            if (std::isfinite(p) && p > 0.0) {
                low = std::min(low, p);
                high = std::max(high, p);
            }
    const bool logY = std::isfinite(low) && high / low > 1e2;

    QAbstractAxis* x = nullptr;
    const QString xTitle = QStringLiteral("Frequenza [%1]").arg(m_unit);
    if (m_logarithmic) {
        auto* axis = new QLogValueAxis;
        axis->setBase(10.0);
        axis->setLabelFormat(QStringLiteral("%.6g"));
        axis->setMinorTickCount(8);
        axis->setRange(smallest / unit.hz, largest / unit.hz);
        x = axis;
    } else {
        auto* axis = new QValueAxis;
        const double from = smallest / unit.hz;
        const double to = largest / unit.hz;
        axis->setRange(from, to > from ? to : from + 1.0);
        axis->setTickCount(6);
        axis->setLabelFormat(QStringLiteral("%.4g"));
        x = axis;
    }
    styleAxis(*x, xTitle);
    QAbstractAxis* y = nullptr;
    if (logY) {
        auto* axis = new QLogValueAxis;
        axis->setBase(10.0);
        axis->setLabelFormat(QStringLiteral("%.3g"));
        axis->setRange(low / 2, high * 2);
        y = axis;
    } else {
        auto* axis = new QValueAxis;
        axis->setRange(0.0, high > 0.0 ? high * 1.05 : 1.0);
        axis->setTickCount(6);
        axis->setLabelFormat(QStringLiteral("%.3g"));
        y = axis;
    }
    styleAxis(*y, QStringLiteral("P [W]"));
    m_chart->addAxis(x, Qt::AlignBottom);
    m_chart->addAxis(y, Qt::AlignLeft);

    addCurve(
        runsOf(curves.frequencyHz, curves.maxPower, unit.hz, m_logarithmic, logY, m_maxPowerPoints),
        QStringLiteral("Pmax"), kMaxPowerColour, x, y);
    addCurve(runsOf(curves.frequencyHz, curves.power, unit.hz, m_logarithmic, logY, m_powerPoints),
             partsName, kPartsColour, x, y);

    auto* marker = new QLineSeries;
    marker->setName(QStringLiteral("Frequenza di progetto"));
    QPen pen{QColor(kMarkerColour), 1.0, Qt::DashLine};
    pen.setCosmetic(true);
    marker->setPen(pen);
    const double mx = designHz / unit.hz;
    const double yLow = logY ? low / 2 : 0.0;
    const double yHigh = logY ? high * 2 : (high > 0.0 ? high * 1.05 : 1.0);
    marker->replace(QList<QPointF>{{mx, yLow}, {mx, yHigh}});
    m_chart->addSeries(marker);
    marker->attachAxis(x);
    marker->attachAxis(y);
    m_markerHz = designHz;
    m_curves = curves;
    setAccessibleDescription(
        QStringLiteral("%1 e Pmax su %2 frequenze del file; frequenza di progetto %3")
            .arg(partsName)
            .arg(curves.frequencyHz.size())
            .arg(QString::fromStdString(
                FormatFrequency(designHz, QLocale::system().decimalPoint().toStdString()))));
}
