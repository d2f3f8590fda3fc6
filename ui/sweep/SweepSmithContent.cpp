// SPDX-License-Identifier: GPL-3.0-or-later
#include "SweepSmithContent.h"

#include "OutputImpedance.h"
#include "SmithChart.h"
#include "SweepPlot.h"

#include <complex>

namespace {

// The ink of the sweep's plot: its samples, its chosen one and X*.
constexpr QRgb kCurveColour = qRgb(24, 17, 113);
constexpr QRgb kChosenColour = qRgb(200, 0, 0);
constexpr QRgb kOptimumColour = qRgb(48, 96, 46);

// Enough for a smooth arc; the chart keeps one vertex a pixel.
constexpr int kCurveSamples = 2000;

} // namespace

void FillSweepSmithChart(SmithChart& chart, const SweepPlot& plot)
{
    chart.setReference(50.0);
    SmithCurve curve;
    curve.name = QStringLiteral("Zout(X)");
    curve.colour = QColor(kCurveColour);
    curve.values = SmithValues::Impedance;
    curve.parameter = SmithParameter::ReactanceOhm;
    // The curve is computed afresh from the z parameters at its own count of samples, whatever N
    // the search used. Passing the first and last reactance, not xMin and xMax, keeps the sweep's
    // direction and leaves out the axis padding.
    for (const OutputImpedanceSample& sample :
         OutputImpedanceCurve(plot.z, plot.firstReactance, plot.lastReactance, kCurveSamples)) {
        // The two lists grow together: entry k of one belongs to entry k of the other.
        curve.points.push_back(sample.impedance);
        curve.parameters.push_back(sample.reactance);
    }
    chart.setCurves({std::move(curve)});

    std::vector<SmithPoint> points;
    points.push_back({QStringLiteral("ZL del campione scelto"), QColor(kChosenColour),
                      SmithValues::Impedance, plot.chosenLoad, SmithParameter::ReactanceOhm,
                      plot.chosen.x()});
    // The load for maximum power is the conjugate of the output impedance: 30 + j20 ohm at X* puts
    // the ring at 30 - j20. It is drawn even when X* lies outside the sweep.
    if (plot.hasExactOptimum)
        points.push_back({QStringLiteral("ZL dell'ottimo esatto"), QColor(kOptimumColour),
                          SmithValues::Impedance,
                          std::conj(OutputImpedance(plot.z, plot.optimumReactance)),
                          SmithParameter::ReactanceOhm, plot.optimumReactance, SmithMarker::Ring});
    chart.setPoints(std::move(points));
}
