// SPDX-License-Identifier: GPL-3.0-or-later
#include "MatchingPowerPlot.h"

#include "FrequencyCurves.h"
#include "FrequencyFormat.h"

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

// The chooser's inks: Pmax in its colour for K, the parts' power in its Pmax's.
constexpr QRgb kPartsColour = qRgb(24, 17, 113);
constexpr QRgb kMaxPowerColour = qRgb(230, 120, 0);
// The ideal parts beside the lossy ones: the same ink, lighter.
constexpr QRgb kIdealPartsColour = qRgb(130, 160, 230);
constexpr QRgb kMarkerColour = qRgb(200, 0, 0);

// The caller owns the chart until it hands it to the view.
QChart* newChart()
{
    auto* chart = new QChart;
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setMargins(QMargins(4, 2, 4, 2));
    chart->setBackgroundRoundness(0);
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale());
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->legend()->setFont(FrequencyChartFont(false));
    return chart;
}

} // namespace

// m_chart is declared before m_view in the class and so is built first; the view's initializer
// depends on that order.
MatchingPowerPlot::MatchingPowerPlot(QWidget* parent)
    : QWidget(parent), m_chart(newChart()), m_view(new QChartView(m_chart, this))
{
    setObjectName(QStringLiteral("MatchingPowerPlot"));
    setAccessibleName(QStringLiteral("Potenza sul carico in funzione della frequenza"));
    setFocusPolicy(Qt::NoFocus);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_view->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

void MatchingPowerPlot::clear()
{
    // A chart of its own for every set of curves: nothing of the last stays.
    delete m_curvesOnChart;
    m_curvesOnChart = nullptr;
    QChart* old = m_chart;
    m_chart = newChart();
    m_view->setChart(m_chart);
    delete old;
    m_powerPoints = m_maxPowerPoints = m_idealPowerPoints = 0;
    m_markerHz = 0.0;
    m_logarithmic = false;
    m_unit.clear();
    m_curves = {};
    setAccessibleDescription(QString());
}

void MatchingPowerPlot::setCurves(const PowerOverFrequency& curves, double designHz,
                                  const QString& partsName, const QString& idealName)
{
    clear();
    m_curvesOnChart = new FrequencyCurves(m_chart, curves.frequencyHz, this, designHz);
    m_logarithmic = m_curvesOnChart->isLogarithmic();
    m_unit = m_curvesOnChart->unit();

    // Pmax grows without bound as K falls to 1: over more than two decades
    // of power a log scale keeps the rest readable.
    double low = std::numeric_limits<double>::infinity();
    double high = 0.0;
    for (const auto* values : {&curves.power, &curves.maxPower, &curves.idealPower})
        for (std::size_t i = 0; i < values->size(); ++i) {
            const double p = (*values)[i];
            if (m_curvesOnChart->placed(curves.frequencyHz[i]) && std::isfinite(p) && p > 0.0) {
                low = std::min(low, p);
                high = std::max(high, p);
            }
        }
    const bool logY = std::isfinite(low) && high / low > 1e2;
    QAbstractAxis* y = nullptr;
    const QRgb ink = qRgb(0, 0, 0);
    double yLow = 0.0;
    double yHigh = high > 0.0 ? high * 1.05 : 1.0;
    if (logY) {
        auto* axis = new QLogValueAxis;
        StyleFrequencyChartAxis(*axis, QStringLiteral("P [W]"), ink);
        axis->setBase(10.0);
        axis->setLabelFormat(QStringLiteral("%.3g"));
        yLow = low / 2;
        yHigh = high * 2;
        axis->setRange(yLow, yHigh);
        y = axis;
    } else {
        QValueAxis* axis = NewFrequencyChartValueAxis(QStringLiteral("P [W]"), ink, 0.0, yHigh);
        yLow = axis->min();
        yHigh = axis->max();
        y = axis;
    }
    m_chart->addAxis(y, Qt::AlignLeft);
    m_maxPowerPoints =
        m_curvesOnChart->addCurve(QStringLiteral("Pmax"), kMaxPowerColour, y, curves.maxPower);
    if (!curves.idealPower.empty())
        m_idealPowerPoints =
            m_curvesOnChart->addCurve(idealName, kIdealPartsColour, y, curves.idealPower);
    m_powerPoints = m_curvesOnChart->addCurve(partsName, kPartsColour, y, curves.power);

    auto* marker = new QLineSeries;
    marker->setName(QStringLiteral("Frequenza di progetto"));
    QPen pen{QColor(kMarkerColour), 1.0, Qt::DashLine};
    pen.setCosmetic(true);
    marker->setPen(pen);
    const double x = designHz / m_curvesOnChart->unitHz();
    marker->replace(QList<QPointF>{{x, yLow}, {x, yHigh}});
    m_chart->addSeries(marker);
    marker->attachAxis(m_curvesOnChart->frequencyAxis());
    marker->attachAxis(y);
    m_curvesOnChart->start();
    m_markerHz = designHz;
    m_curves = curves;
    const QString drawn =
        curves.idealPower.empty() ? partsName : QStringLiteral("%1, %2").arg(partsName, idealName);
    setAccessibleDescription(
        QStringLiteral("%1 e Pmax su %2 frequenze del file; frequenza di progetto %3")
            .arg(drawn)
            .arg(curves.frequencyHz.size())
            .arg(FrequencyText(designHz)));
}
