// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmplifierSmithPaths.h"

#include "AmplifierPower.h"
#include "Circles.h"
#include "FrequencySmithCircles.h"
#include "Ladder.h"
#include "MatchingFormat.h"
#include "MatchingSmithPath.h"
#include "NumberFormat.h"
#include "SmithGeometry.h"

#include <cmath>
#include <complex>

namespace {

using Complex = std::complex<double>;

constexpr QRgb kTargetColour = qRgb(200, 0, 0);
constexpr QRgb kRoundedColour = qRgb(140, 0, 160);
constexpr QRgb kStabilityColour = qRgb(200, 90, 0);
constexpr QRgb kGainColours[] = {qRgb(0, 90, 200), qRgb(50, 130, 215), qRgb(110, 165, 230)};

// An L network from its resistance towards its port (ShuntFirst: the shunt
// at the port), and the impedance the design wants there.
struct Path
{
    NetworkOrientation orientation;
    Part series;
    Part shunt;
    double resistance;
    QString resistanceName; // "R0", "Rg"
    QString targetName;     // "ZL", "ZS"
    Complex target;
};

// The arcs, the resistance's point, with both arcs the point between the
// elements, and the target; with rounded parts, the target as a ring and
// where the parts end.
void addPath(AmplifierSmithItems& items, const Path& path, double f,
             const std::optional<Complex>& roundedEnd, const QString& valuesName)
{
    const PartNetwork ladder =
        NetworkOf(PartSet{{}, path.orientation, path.series, path.shunt, path.resistance});
    items.arcs = NamedLadderArcs(ladder, f);
    const std::vector<Complex> nodes = LadderPath(ladder, f);
    items.points.push_back(ImpedancePoint(path.resistanceName, qRgb(0, 0, 0), nodes.front(), f));
    if (nodes.size() == 3 && items.arcs.size() == 2)
        items.points.push_back(
            ImpedancePoint(QStringLiteral("punto intermedio"), qRgb(90, 90, 90), nodes[1], f));
    items.points.push_back(ImpedancePoint(path.targetName, kTargetColour, path.target, f,
                                          roundedEnd ? SmithMarker::Ring : SmithMarker::Dot));
    if (roundedEnd)
        items.points.push_back(
            ImpedancePoint(QStringLiteral("%1 con i valori %2").arg(path.targetName, valuesName),
                           kRoundedColour, *roundedEnd, f));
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
    if (parts && stable)
        addPath(items,
                {parts->orientation, parts->series, parts->shunt, parts->r0, QStringLiteral("R0"),
                 QStringLiteral("ZL"), design.loadImpedance},
                f, rounded ? std::optional(PresentedLoad(*parts, f)) : std::nullopt, valuesName);
    const StabilityCircle load = LoadStabilityCircle(design.s);
    if (const auto circle = StabilitySmithCircle(load, QStringLiteral("stabilità del carico"),
                                                 QColor(kStabilityColour), f))
        items.circles.push_back(*circle);
    // A gain circle is a design only where the two-port is stable.
    if (load.stableSide == StableSide::Nowhere)
        return items;
    const std::optional<SmithCircleSide> within = StableSideOf(load);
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
    if (parts && stable)
        addPath(items,
                {parts->orientation, parts->series, parts->shunt, parts->rg, QStringLiteral("Rg"),
                 QStringLiteral("ZS"), design.sourceImpedance},
                f, rounded ? std::optional(InputThevenin(*parts, 1.0, f).impedance) : std::nullopt,
                valuesName);
    if (const std::optional<SMatrix> s = ScatteringOfZ(z, design.rg))
        if (const auto circle = StabilitySmithCircle(SourceStabilityCircle(*s),
                                                     QStringLiteral("stabilità della sorgente"),
                                                     QColor(kStabilityColour), f))
            items.circles.push_back(*circle);
    return items;
}
