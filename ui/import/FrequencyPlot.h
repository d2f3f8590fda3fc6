// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FrequencyAnalysis.h"

#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class FrequencyCurves;
class QAbstractAxis;
class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

// Pmax (left axis), Rollett's K and Edwards–Sinsky's μ (right axis, with
// the line K = 1, which is μ = 1 too) of a file's frequencies against
// frequency, with a vertical line at the chosen one. A curve has points
// only where its value exists and breaks where it does not. The frequency
// axis is logarithmic over more than a decade, in Hz, kHz, MHz or GHz after
// the largest frequency. The series hold only the points that draw the
// curves as all of them would at the plot's pixels (a file may hold 10^6
// frequencies), chosen again whenever the plot's size changes.
class FrequencyPlot final : public QWidget
{
    Q_OBJECT

public:
    explicit FrequencyPlot(const std::vector<FrequencyAnalysis>& rows, QWidget* parent = nullptr);

    // Moves the line to this frequency in Hz; none, or one the axis cannot
    // show, takes it away.
    void markFrequency(std::optional<double> hz);

    bool isLogarithmic() const { return m_logarithmic; }
    // Pmax on a log scale: its values span more than two decades.
    bool isPowerLogarithmic() const { return m_powerLogarithmic; }
    // The frequency the line stands at, Hz; empty while there is none.
    std::optional<double> markerFrequencyHz() const { return m_markerHz; }
    // "Hz", "kHz", "MHz" or "GHz": the unit of the frequency axis.
    QString frequencyUnit() const { return m_unit; }
    // The frequencies each curve has a value at, drawn or not.
    qsizetype powerPointCount() const { return m_powerPoints; }
    qsizetype rollettKPointCount() const { return m_kPoints; }
    qsizetype muPointCount() const { return m_muPoints; }
    const QChart* chart() const { return m_chart; }

private:
    QChart* m_chart;
    QChartView* m_view;
    QAbstractAxis* m_frequencyAxis = nullptr;
    QAbstractAxis* m_powerAxis = nullptr;
    QValueAxis* m_kAxis = nullptr;
    QLineSeries* m_marker = nullptr;
    bool m_logarithmic = false;
    bool m_powerLogarithmic = false;
    double m_unitHz = 1.0;
    QString m_unit;
    qsizetype m_powerPoints = 0;
    qsizetype m_kPoints = 0;
    qsizetype m_muPoints = 0;
    std::optional<double> m_markerHz;
    FrequencyCurves* m_curves = nullptr;
};
