// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignEvaluation.h"

#include <QString>
#include <QWidget>

class FrequencyCurves;
class QAbstractAxis;
class QChart;
class QChartView;
class QLineSeries;

// The load power with a network's parts against a file's frequencies,
// beside Pmax(f) where it is finite (and, with lossy parts, the same parts
// without their losses), with a vertical line at the design
// frequency. The frequency axis is the chooser's (logarithmic over more
// than a decade, in Hz, kHz, MHz or GHz), the power axis logarithmic when
// the values span more than two decades, and the curves are decimated to
// the plot's pixels as the chooser's are.
class MatchingPowerPlot final : public QWidget
{
    Q_OBJECT

public:
    explicit MatchingPowerPlot(QWidget* parent = nullptr);

    // partsName names the parts' curve ("P con i valori E24"); with lossy
    // parts, idealName the curve of the same parts without their losses.
    void setCurves(const PowerOverFrequency& curves, double designHz, const QString& partsName,
                   const QString& idealName = QString());
    void clear();

    bool isLogarithmic() const { return m_logarithmic; }
    qsizetype powerPointCount() const { return m_powerPoints; }
    qsizetype maxPowerPointCount() const { return m_maxPowerPoints; }
    qsizetype idealPowerPointCount() const { return m_idealPowerPoints; }
    double markerFrequencyHz() const { return m_markerHz; }
    QString frequencyUnit() const { return m_unit; }
    const QChart* chart() const { return m_chart; }
    // What was drawn last.
    const PowerOverFrequency& curves() const { return m_curves; }

private:
    QChart* m_chart;
    QChartView* m_view;
    bool m_logarithmic = false;
    qsizetype m_powerPoints = 0;
    qsizetype m_maxPowerPoints = 0;
    qsizetype m_idealPowerPoints = 0;
    double m_markerHz = 0.0;
    QString m_unit;
    PowerOverFrequency m_curves;
    FrequencyCurves* m_curvesOnChart = nullptr;
};
