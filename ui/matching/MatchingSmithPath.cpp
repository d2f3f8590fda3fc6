// SPDX-License-Identifier: GPL-3.0-or-later
#include "MatchingSmithPath.h"

#include "MatchingFormat.h"
#include "SmithGeometry.h"

#include <complex>
#include <optional>

namespace {

using Complex = std::complex<double>;

constexpr QRgb kSeriesColour = qRgb(24, 17, 113);
constexpr QRgb kShuntColour = qRgb(0, 140, 70);
constexpr QRgb kLoadColour = qRgb(200, 0, 0);
constexpr QRgb kOutputColour = qRgb(230, 120, 0);
constexpr QRgb kRoundedColour = qRgb(140, 0, 160);

SmithPoint point(const QString& name, QRgb colour, Complex z, double hz,
                 SmithMarker marker = SmithMarker::Dot)
{
    return {name, QColor(colour), SmithValues::Impedance, z, SmithParameter::FrequencyHz,
            hz,   marker};
}

} // namespace

MatchingSmithPath SmithPathOf(const MatchingDesign& design, const PartSet& parts,
                              const QString& valuesName, bool rounded)
{
    MatchingSmithPath path;
    const double f = design.frequencyHz;
    const double r0 = parts.r0;
    const Complex start{r0, 0.0};
    const double x = SeriesImpedance(parts.series, f).imag();
    const double b = ShuntAdmittance(parts.shunt, f).imag();
    // An element that is no part leaves the impedance as it was.
    const auto addSeries = [&](Complex from) {
        if (parts.series.kind == PartKind::None)
            return from;
        if (const auto arc = SeriesReactanceArc(from, x, r0))
            path.arcs.push_back({SeriesPartName(parts.series.kind), QColor(kSeriesColour), *arc});
        return from + Complex{0.0, x};
    };
    const auto addShunt = [&](Complex from) {
        if (parts.shunt.kind == PartKind::None)
            return from;
        if (const auto arc = ShuntSusceptanceArc(from, b, r0))
            path.arcs.push_back({ShuntPartName(parts.shunt.kind), QColor(kShuntColour), *arc});
        return 1.0 / (1.0 / from + Complex{0.0, b});
    };
    // From R0 towards port 2: the element next to R0 first, with the point
    // between the two elements where there are two.
    std::optional<Complex> between;
    if (parts.orientation == NetworkOrientation::ShuntFirst) {
        const Complex middle = addSeries(start);
        addShunt(middle);
        between = middle;
    } else if (parts.orientation == NetworkOrientation::SeriesFirst) {
        const Complex middle = addShunt(start);
        addSeries(middle);
        between = middle;
    }
    path.points.push_back(point(QStringLiteral("R0"), qRgb(0, 0, 0), start, f));
    if (between && path.arcs.size() == 2)
        path.points.push_back(
            point(QStringLiteral("punto intermedio"), qRgb(90, 90, 90), *between, f));
    path.points.push_back(point(QStringLiteral("Zout"), kOutputColour, design.outputImpedance, f));
    path.points.push_back(point(QStringLiteral("ZL"), kLoadColour, design.load, f,
                                rounded ? SmithMarker::Ring : SmithMarker::Dot));
    if (rounded)
        path.points.push_back(point(QStringLiteral("ZL con i valori %1").arg(valuesName),
                                    kRoundedColour, PresentedLoad(parts, f), f));
    return path;
}
