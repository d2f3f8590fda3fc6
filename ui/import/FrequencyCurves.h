// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QObject>
#include <QRgb>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

class QAbstractAxis;
class QChart;
class QValueAxis;
class QWidget;
class QXYSeries;

// The look both frequency plots share: Liberation Sans at 11 pixels.
QFont FrequencyChartFont(bool bold);
void StyleFrequencyChartAxis(QAbstractAxis& axis, const QString& title, QRgb colour);
// A value axis on nice numbers, its ticks counted from 0.
QValueAxis* NewFrequencyChartValueAxis(const QString& title, QRgb colour, double low, double high);
// A value range with a little room at both ends; a single value gets some.
std::pair<double, double> PaddedRange(double low, double high);

// Curves against a file's frequencies on one chart: the frequency axis (in
// Hz, kHz, MHz or GHz after the largest frequency, logarithmic over more
// than a decade), and curves of a value per frequency that break where the
// value is missing. A curve of few pieces is drawn as lines, one of many as
// dots. The series hold only the points that draw each curve as all of its
// points would at the plot's pixels (a file may hold 10^6 frequencies):
// chosen for the screen's size at first, then again whenever the plot's
// area changes.
class FrequencyCurves final : public QObject
{
    Q_OBJECT

public:
    // frequenciesHz in file order; alsoHz widens the axis to a frequency
    // that is not among them (NaN for none). The axis is added to the chart.
    FrequencyCurves(QChart* chart, std::vector<double> frequenciesHz, QWidget* owner,
                    double alsoHz = std::numeric_limits<double>::quiet_NaN());
    ~FrequencyCurves() override;

    QAbstractAxis* frequencyAxis() const { return m_frequencyAxis; }
    bool isLogarithmic() const { return m_logarithmic; }
    double unitHz() const { return m_unitHz; }
    QString unit() const { return m_unit; }
    // The smallest and largest frequency placed, in the axis' unit (a
    // linear axis pads a single one).
    double from() const { return m_from; }
    double to() const { return m_to; }

    // Whether a frequency has a place on the axis (finite, and > 0 on a log one).
    bool placed(double hz) const;

    // A curve of y (one value a frequency, NaN for none) on valueAxis, which
    // the chart already holds; values with no place on it (<= 0 on a log
    // axis) or at a frequency with none are left out. One legend entry.
    // Gives the number of points with a value.
    qsizetype addCurve(const QString& name, QRgb colour, QAbstractAxis* valueAxis,
                       std::vector<double> y);

    // After the last curve: the first choice of points, and the next ones.
    void start();

private:
    struct Curve;
    void decimate(QSizeF plotSize);

    QChart* m_chart;
    QWidget* m_owner;
    QAbstractAxis* m_frequencyAxis = nullptr;
    bool m_logarithmic = false;
    double m_unitHz = 1.0;
    QString m_unit;
    double m_from = 0.0;
    double m_to = 0.0;
    // Each frequency in the axis' unit.
    std::vector<double> m_x;
    std::vector<Curve> m_curves;
    // The plot's size in device pixels when the series were last decimated.
    QSizeF m_pixels;
};
