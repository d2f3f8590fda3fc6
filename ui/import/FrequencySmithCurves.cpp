// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencySmithCurves.h"

#include "OutputImpedance.h"
#include "TouchstoneFile.h"

#include <complex>
#include <limits>

namespace {

SmithCurve frequencyCurve(const QString& name, QRgb colour, SmithValues values,
                          const std::vector<double>& frequencies)
{
    SmithCurve curve;
    curve.name = name;
    curve.colour = QColor(colour);
    curve.values = values;
    curve.parameter = SmithParameter::FrequencyHz;
    curve.parameters = frequencies;
    curve.points.reserve(frequencies.size());
    return curve;
}

} // namespace

std::vector<SmithCurve> FrequencySmithCurves(const std::vector<FrequencyAnalysis>& rows,
                                             const TouchstoneTwoPort* file)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> frequencies;
    frequencies.reserve(rows.size());
    for (const FrequencyAnalysis& row : rows)
        frequencies.push_back(row.frequencyHz);

    std::vector<SmithCurve> curves;
    SmithCurve load = frequencyCurve(QStringLiteral("ZL ottimo"), qRgb(200, 0, 0),
                                     SmithValues::Impedance, frequencies);
    bool anyLoad = false;
    for (const FrequencyAnalysis& row : rows) {
        const bool bounded = row.conversion.verdict == ZVerdict::Available &&
                             row.optimum.verdict == OptimumVerdict::Bounded;
        anyLoad = anyLoad || bounded;
        load.points.push_back(
            bounded ? std::conj(OutputImpedance(row.conversion.z, row.optimum.reactance))
                    : std::complex<double>(kNaN, kNaN));
    }
    if (anyLoad)
        curves.push_back(std::move(load));
    if (!file || file->parameter != TouchstoneParameter::S || file->points.size() != rows.size())
        return curves;

    const double r1 = file->referenceOhm[0];
    const bool sameReference = r1 == file->referenceOhm[1];
    SmithCurve s11 = frequencyCurve(
        sameReference ? QStringLiteral("S11") : QStringLiteral("S11 come impedanza"),
        qRgb(30, 90, 200), sameReference ? SmithValues::Reflection : SmithValues::Impedance,
        frequencies);
    SmithCurve s22 = frequencyCurve(QStringLiteral("S22"), qRgb(0, 140, 70),
                                    SmithValues::Reflection, frequencies);
    for (const TouchstonePoint& point : file->points) {
        const std::complex<double> s = point.values[0];
        if (sameReference)
            s11.points.push_back(s);
        else if (s == 1.0) // an open at port 1, whatever R1
            s11.points.push_back(std::numeric_limits<double>::infinity());
        else
            s11.points.push_back(r1 * (1.0 + s) / (1.0 - s));
        s22.points.push_back(point.values[3]);
    }
    curves.push_back(std::move(s11));
    curves.push_back(std::move(s22));
    return curves;
}
