// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmithHitTest.h"

#include "SmithScene.h"

#include <cmath>

namespace {

// How near the pointer must come to an item for the hover to name it.
constexpr double kPointReach = 8.0;
constexpr double kLineReach = 6.0;

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

SmithHit HitSmithItem(const SmithScene& scene, const SmithChartLayout& layout,
                      const std::vector<SmithDrawnCurve>& curves, QPointF pos)
{
    SmithHit hit;
    double nearest = kPointReach;
    for (std::size_t p = 0; p < scene.points().size(); ++p) {
        bool inside = false;
        const double d = distance(layout.pixelOf(scene.markerPosition(p, inside)), pos);
        if (d <= nearest) {
            nearest = d;
            hit = {SmithHit::Kind::Point, p, 0, {}};
        }
    }
    if (hit.kind == SmithHit::Kind::Point)
        return hit;

    nearest = kLineReach;
    for (std::size_t c = 0; c < curves.size(); ++c) {
        const std::span<const std::complex<double>> gamma = scene.curveReflections(c);
        std::size_t vertex = 0;
        for (const QPolygonF& piece : curves[c].pieces) {
            for (const QPointF& at : piece) {
                const std::size_t sample = curves[c].samples[vertex++];
                const double d = distance(at, pos);
                if (d > nearest)
                    continue;
                if (std::abs(gamma[sample]) > scene.clipRadius())
                    continue; // a cut at the edge, not a sample
                nearest = d;
                hit = {SmithHit::Kind::Curve, c, sample, gamma[sample]};
            }
        }
    }
    const auto lines = [&](SmithHit::Kind kind, std::size_t item,
                           const std::vector<QPolygonF>& drawn) {
        for (const QPolygonF& line : drawn) {
            for (const QPointF& at : line) {
                const double d = distance(at, pos);
                if (d > nearest)
                    continue;
                nearest = d;
                hit = {kind, item, 0, layout.gammaAt(at)};
            }
        }
    };
    for (std::size_t a = 0; a < layout.arcLines().size(); ++a)
        lines(SmithHit::Kind::Arc, a, layout.arcLines()[a]);
    for (std::size_t c = 0; c < layout.circles().size(); ++c)
        lines(SmithHit::Kind::Circle, c, layout.circles()[c].lines);
    return hit;
}
