// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmplifierSmithPaths.h"

#include "AmplifierPower.h"
#include "Circles.h"
#include "MatchingFormat.h"
#include "NumberFormat.h"
#include "SmithGeometry.h"

#include <cmath>
#include <complex>

namespace {

using Complex = std::complex<double>;

constexpr QRgb kSeriesColour = qRgb(24, 17, 113);
constexpr QRgb kShuntColour = qRgb(0, 140, 70);
constexpr QRgb kTargetColour = qRgb(200, 0, 0);
constexpr QRgb kRoundedColour = qRgb(140, 0, 160);
constexpr QRgb kStabilityColour = qRgb(200, 90, 0);
constexpr QRgb kGainColours[] = {qRgb(0, 90, 200), qRgb(50, 130, 215), qRgb(110, 165, 230)};

SmithPoint point(const QString& name, QRgb colour, Complex z, double hz,
                 SmithMarker marker = SmithMarker::Dot)
{
    return {name, QColor(colour), SmithValues::Impedance, z, SmithParameter::FrequencyHz,
            hz,   marker};
}

// A ladder from its resistance towards its port, elements listed from the
// port (ShuntFirst: the shunt at the port): the arcs, and the point between
// two elements.
struct Ladder
{
    NetworkOrientation orientation;
    Part series;
    Part shunt;
    double resistance;
};

void addPath(AmplifierSmithItems& items, const Ladder& ladder, double f,
             const QString& resistanceName)
{
    const double r = ladder.resistance;
    const Complex start{r, 0.0};
    const double x = SeriesImpedance(ladder.series, f).imag();
    const double b = ShuntAdmittance(ladder.shunt, f).imag();
    const auto addSeries = [&](Complex from) {
        if (ladder.series.kind == PartKind::None)
            return from;
        if (const auto arc = SeriesReactanceArc(from, x, r))
            items.arcs.push_back({SeriesPartName(ladder.series.kind), QColor(kSeriesColour), *arc});
        return from + Complex{0.0, x};
    };
    const auto addShunt = [&](Complex from) {
        if (ladder.shunt.kind == PartKind::None)
            return from;
        if (const auto arc = ShuntSusceptanceArc(from, b, r))
            items.arcs.push_back({ShuntPartName(ladder.shunt.kind), QColor(kShuntColour), *arc});
        return 1.0 / (1.0 / from + Complex{0.0, b});
    };
    std::optional<Complex> between;
    if (ladder.orientation == NetworkOrientation::ShuntFirst) {
        between = addSeries(start);
        addShunt(*between);
    } else if (ladder.orientation == NetworkOrientation::SeriesFirst) {
        between = addShunt(start);
        addSeries(*between);
    }
    items.points.push_back(point(resistanceName, qRgb(0, 0, 0), start, f));
    if (between && items.arcs.size() == 2)
        items.points.push_back(
            point(QStringLiteral("punto intermedio"), qRgb(90, 90, 90), *between, f));
}

SmithSide sideOf(StableSide side)
{
    return side == StableSide::Inside ? SmithSide::Inside : SmithSide::Outside;
}

// A stability circle with its unstable side shaded; none for a straight
// line (a zero within rounding) or no boundary at all.
std::optional<SmithCircle> stabilityCircle(const StabilityCircle& circle, const QString& name,
                                           double f)
{
    if (circle.boundary.shape != BoundaryShape::Circle ||
        (circle.stableSide != StableSide::Inside && circle.stableSide != StableSide::Outside))
        return std::nullopt;
    const bool inside = circle.stableSide == StableSide::Inside;
    return SmithCircle{name,
                       QColor(kStabilityColour),
                       circle.boundary.centre,
                       circle.boundary.radius,
                       inside ? SmithShade::Outside : SmithShade::Inside,
                       std::nullopt,
                       SmithParameter::FrequencyHz,
                       f,
                       inside ? QStringLiteral("stabile all'interno")
                              : QStringLiteral("stabile all'esterno")};
}

} // namespace

AmplifierSmithItems LoadSideItems(const AmplifierDesign& design,
                                  const std::optional<PartSet>& parts, const QString& valuesName,
                                  bool rounded)
{
    AmplifierSmithItems items;
    const double f = design.frequencyHz;
    const bool stable = design.verdict == AmplifierVerdict::UnconditionallyStable;
    const bool unstable = design.verdict == AmplifierVerdict::PotentiallyUnstable;
    if (!stable && !unstable)
        return items;
    if (parts && stable) {
        addPath(items, {parts->orientation, parts->series, parts->shunt, parts->r0}, f,
                QStringLiteral("R0"));
        items.points.push_back(point(QStringLiteral("ZL"), kTargetColour, design.loadImpedance, f,
                                     rounded ? SmithMarker::Ring : SmithMarker::Dot));
        if (rounded)
            items.points.push_back(point(QStringLiteral("ZL con i valori %1").arg(valuesName),
                                         kRoundedColour, PresentedLoad(*parts, f), f));
    }
    const StabilityCircle load = LoadStabilityCircle(design.s);
    if (const auto circle = stabilityCircle(load, QStringLiteral("stabilità del carico"), f))
        items.circles.push_back(*circle);
    // A gain circle is a design only where the two-port is stable.
    std::optional<SmithCircleSide> within;
    if (load.stableSide == StableSide::Nowhere ||
        (load.boundary.shape != BoundaryShape::Circle && load.stableSide != StableSide::Everywhere))
        return items;
    if (load.stableSide != StableSide::Everywhere)
        within =
            SmithCircleSide{load.boundary.centre, load.boundary.radius, sideOf(load.stableSide)};
    if (!std::isfinite(design.gain.decibels))
        return items;
    const QString gainName = stable ? QStringLiteral("MAG") : QStringLiteral("MSG");
    for (int below = 1; below <= 3; ++below) {
        const double decibels = design.gain.decibels - below;
        const GammaBoundary gain = OperatingGainCircle(design.s, decibels);
        if (gain.shape != BoundaryShape::Circle)
            continue;
        items.circles.push_back(
            {QStringLiteral("GP = %1 − %2 dB").arg(gainName).arg(below),
             QColor(kGainColours[below - 1]), gain.centre, gain.radius, SmithShade::None, within,
             SmithParameter::FrequencyHz, f,
             QStringLiteral("guadagno operativo %1")
                     .arg(FormatDecibels(std::pow(10.0, decibels / 10.0))) +
                 (unstable ? QStringLiteral(", solo la parte stabile") : QString())});
    }
    return items;
}

AmplifierSmithItems SourceSideItems(const AmplifierDesign& design, const ZMatrix& z,
                                    const std::optional<InputParts>& parts,
                                    const QString& valuesName, bool rounded)
{
    AmplifierSmithItems items;
    const double f = design.frequencyHz;
    const bool stable = design.verdict == AmplifierVerdict::UnconditionallyStable;
    if (!stable && design.verdict != AmplifierVerdict::PotentiallyUnstable)
        return items;
    if (parts && stable) {
        addPath(items, {parts->orientation, parts->series, parts->shunt, parts->rg}, f,
                QStringLiteral("Rg"));
        items.points.push_back(point(QStringLiteral("ZS"), kTargetColour, design.sourceImpedance, f,
                                     rounded ? SmithMarker::Ring : SmithMarker::Dot));
        if (rounded)
            items.points.push_back(point(QStringLiteral("ZS con i valori %1").arg(valuesName),
                                         kRoundedColour, InputThevenin(*parts, 1.0, f).impedance,
                                         f));
    }
    if (const std::optional<SMatrix> s = ScatteringOfZ(z, design.rg))
        if (const auto circle = stabilityCircle(SourceStabilityCircle(*s),
                                                QStringLiteral("stabilità della sorgente"), f))
            items.circles.push_back(*circle);
    return items;
}
