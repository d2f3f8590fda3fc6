// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyPlot.h"

#include "FrequencyCurves.h"
#include "FrequencyFormat.h"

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
constexpr QRgb kMuColour = qRgb(0, 128, 128);
constexpr QRgb kMarkerColour = qRgb(200, 0, 0);

} // namespace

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
    m_chart->legend()->setFont(FrequencyChartFont(false));
    m_view->setObjectName(QStringLiteral("FrequencyPlotView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    // One pass over the rows: each row's frequency and values, NaN where
    // there is none.
    const std::size_t n = rows.size();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> hz(n);
    std::vector<double> power(n);
    std::vector<double> rollett(n);
    std::vector<double> mu(n);
    // Pmax grows without bound as K falls to 1: over more than two
    // decades a log scale keeps the rest of the curve readable.
    double largestPower = 0.0;
    double smallestPower = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < n; ++i) {
        const FrequencyAnalysis& row = rows[i];
        hz[i] = row.frequencyHz;
        const ExactOptimum& optimum = row.optimum;
        const bool available = row.conversion.verdict == ZVerdict::Available;
        const bool hasPower = available && optimum.verdict == OptimumVerdict::Bounded &&
                              std::isfinite(optimum.maxPower);
        power[i] = hasPower ? optimum.maxPower : kNaN;
        if (hasPower && optimum.maxPower > 0.0) {
            largestPower = std::max(largestPower, optimum.maxPower);
            smallestPower = std::min(smallestPower, optimum.maxPower);
        }
        rollett[i] = available && optimum.hasRollettK && std::isfinite(optimum.rollettK)
                         ? optimum.rollettK
                         : kNaN;
        mu[i] = available && row.amplifier.known && std::isfinite(row.amplifier.mu)
                    ? row.amplifier.mu
                    : kNaN;
    }
    m_powerLogarithmic = std::isfinite(smallestPower) && largestPower / smallestPower > 1e2;
    m_curves = new FrequencyCurves(m_chart, hz, this);
    m_frequencyAxis = m_curves->frequencyAxis();
    m_logarithmic = m_curves->isLogarithmic();
    m_unitHz = m_curves->unitHz();
    m_unit = m_curves->unit();

    // The ranges of what has a place on the axes.
    const auto range = [&](const std::vector<double>& y, bool positiveOnly) {
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < n; ++i) {
            if (m_curves->placed(hz[i]) && std::isfinite(y[i]) && (!positiveOnly || y[i] > 0.0)) {
                low = std::min(low, y[i]);
                high = std::max(high, y[i]);
            }
        }
        return std::pair(low, high);
    };
    const auto [powerMin, powerMax] = range(power, m_powerLogarithmic);
    const auto [rollettMin, rollettMax] = range(rollett, false);
    const auto [muMin, muMax] = range(mu, false);
    // K and μ share an axis: both speak of stability against 1.
    const double kMin = std::min(rollettMin, muMin);
    const double kMax = std::max(rollettMax, muMax);
    const bool noPower = powerMin > powerMax;
    const bool noK = kMin > kMax;

    // Pmax from zero, which it never goes below.
    auto [powerLow, powerHigh] =
        noPower ? std::pair(0.0, 1.0)
                : PaddedRange(std::min(0.0, powerMin), std::max(0.0, powerMax));
    if (noPower || powerMin >= 0.0)
        powerLow = 0.0;
    if (m_powerLogarithmic) {
        auto* axis = new QLogValueAxis;
        StyleFrequencyChartAxis(*axis, QStringLiteral("Pmax [W]"), kPowerColour);
        axis->setBase(10.0);
        axis->setLabelFormat(QStringLiteral("%.3g"));
        axis->setRange(smallestPower / 2, largestPower * 2);
        m_powerAxis = axis;
    } else {
        m_powerAxis = NewFrequencyChartValueAxis(QStringLiteral("Pmax [W]"), kPowerColour, powerLow,
                                                 powerHigh);
    }
    m_chart->addAxis(m_powerAxis, Qt::AlignLeft);
    // K = 1 always in view: above it the maximum is finite.
    const auto [kLow, kHigh] =
        noK ? std::pair(0.0, 2.0) : PaddedRange(std::min(kMin, 1.0), std::max(kMax, 1.0));
    m_kAxis = NewFrequencyChartValueAxis(QStringLiteral("K, μ"), kRollettColour, kLow, kHigh);
    m_kAxis->setGridLineVisible(false);
    m_chart->addAxis(m_kAxis, Qt::AlignRight);

    m_powerPoints =
        m_curves->addCurve(QStringLiteral("Pmax"), kPowerColour, m_powerAxis, std::move(power));
    m_kPoints =
        m_curves->addCurve(QStringLiteral("K"), kRollettColour, m_kAxis, std::move(rollett));
    m_muPoints = m_curves->addCurve(QStringLiteral("μ"), kMuColour, m_kAxis, std::move(mu));

    if (m_kPoints > 0 || m_muPoints > 0) {
        auto* stable = new QLineSeries;
        stable->setName(QStringLiteral("K = 1"));
        QPen dashed{QColor(kRollettColour), 1.0, Qt::DashLine};
        dashed.setCosmetic(true);
        stable->setPen(dashed);
        const double from = m_curves->from();
        const double to = m_curves->to();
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

    m_curves->start();

    // Not a stop of the dialog's focus order: the table is.
    for (QWidget* part : findChildren<QWidget*>())
        part->setFocusPolicy(Qt::NoFocus);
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
    setAccessibleDescription(QStringLiteral("Frequenza scelta: %1").arg(FrequencyText(*hz)));
}
