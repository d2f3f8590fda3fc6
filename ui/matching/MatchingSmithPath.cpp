// SPDX-License-Identifier: GPL-3.0-or-later
#include "MatchingSmithPath.h"

#include "LadderSmithPath.h"
#include "MatchingFormat.h"
#include "SmithGeometry.h"

#include <complex>
#include <optional>
#include <vector>

namespace {

using Complex = std::complex<double>;

constexpr QRgb kSeriesColour = qRgb(24, 17, 113);
constexpr QRgb kShuntColour = qRgb(0, 140, 70);
constexpr QRgb kLoadColour = qRgb(200, 0, 0);
constexpr QRgb kOutputColour = qRgb(230, 120, 0);
constexpr QRgb kRoundedColour = qRgb(140, 0, 160);

} // namespace

SmithPoint ImpedancePoint(const QString& name, QRgb colour, Complex z, double frequencyHz,
                          SmithMarker marker)
{
    return {name,        QColor(colour), SmithValues::Impedance, z, SmithParameter::FrequencyHz,
            frequencyHz, marker};
}

std::vector<SmithPathArc> NamedLadderArcs(const PartNetwork& parts, double frequencyHz)
{
    std::vector<SmithPathArc> named;
    for (const LadderArc& arc : LadderArcs(parts, frequencyHz, parts.r0)) {
        const LadderElement& e = parts.ladder[arc.element];
        const bool series = e.placement == Placement::Series;
        named.push_back({series ? SeriesPartName(e.part.kind) : ShuntPartName(e.part.kind),
                         QColor(series ? kSeriesColour : kShuntColour), arc.arc});
    }
    return named;
}

MatchingSmithPath SmithPathOf(const MatchingDesign& design, const PartSet& parts,
                              const QString& valuesName, bool rounded)
{
    return SmithPathOf(design, NetworkOf(parts),
                       rounded ? QStringLiteral("ZL con i valori %1").arg(valuesName) : QString());
}

MatchingSmithPath SmithPathOf(const MatchingDesign& design, const PartNetwork& parts,
                              const QString& endName)
{
    MatchingSmithPath path;
    const double f = design.frequencyHz;
    path.arcs = NamedLadderArcs(parts, f);
    const std::vector<Complex> nodes = LadderPath(parts, f);
    const std::size_t n = parts.ladder.size();
    path.points.push_back(ImpedancePoint(QStringLiteral("R0"), qRgb(0, 0, 0), nodes.front(), f));
    // From R0 towards port 2: the node after i elements lies between
    // elements n - i and n - i + 1, counted from port 2 as the table does;
    // marked where both have a part.
    for (std::size_t i = 1; i < n; ++i) {
        const std::size_t towardsPort2 = n - i - 1; // the element past the node, 0-based
        if (parts.ladder[towardsPort2].part.kind == PartKind::None ||
            parts.ladder[towardsPort2 + 1].part.kind == PartKind::None)
            continue;
        const QString name = n == 2 ? QStringLiteral("punto intermedio")
                                    : QStringLiteral("punto tra il %1° e il %2° elemento")
                                          .arg(towardsPort2 + 1)
                                          .arg(towardsPort2 + 2);
        path.points.push_back(ImpedancePoint(name, qRgb(90, 90, 90), nodes[i], f));
    }
    const bool ends = !endName.isEmpty();
    path.points.push_back(
        ImpedancePoint(QStringLiteral("Zout"), kOutputColour, design.outputImpedance, f));
    path.points.push_back(ImpedancePoint(QStringLiteral("ZL"), kLoadColour, design.load, f,
                                         ends ? SmithMarker::Ring : SmithMarker::Dot));
    if (ends)
        path.points.push_back(ImpedancePoint(endName, kRoundedColour, nodes.back(), f));
    return path;
}
