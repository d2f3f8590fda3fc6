// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmithDecimation.h"

#include "FiniteComplex.h"

#include "SmithGeometry.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

using Complex = std::complex<double>;

// The pixel that holds v, as floor(v) for any v a view's pixel can have,
// without a call to the library's floor for each of a million samples.
std::int64_t cell(double v)
{
    const auto truncated = static_cast<std::int64_t>(v);
    return truncated - static_cast<std::int64_t>(static_cast<double>(truncated) > v);
}

// Builds the pieces: a vertex a pixel, the piece's last sample kept.
class PieceBuilder
{
public:
    PieceBuilder(DecimatedSmithCurve& curve, const SmithPixelMapping& map)
        : m_curve(curve), m_map(map)
    {
    }

    void add(Complex g, std::size_t sample)
    {
        const PixelVertex p{m_map.cx + m_map.scale * g.real(), m_map.cy - m_map.scale * g.imag()};
        const std::int64_t x = cell(p.x);
        const std::int64_t y = cell(p.y);
        if (x == m_lastX && y == m_lastY) {
            m_hasTail = true;
            m_tail = p;
            m_tailSample = sample;
            return;
        }
        if (!m_open) {
            m_curve.pieceStarts.push_back(m_curve.vertices.size());
            m_open = true;
        }
        m_curve.vertices.push_back(p);
        m_curve.samples.push_back(sample);
        m_lastX = x;
        m_lastY = y;
        m_hasTail = false;
    }

    void end()
    {
        if (m_hasTail) {
            m_curve.vertices.push_back(m_tail);
            m_curve.samples.push_back(m_tailSample);
        }
        m_open = false;
        m_lastX = m_lastY = kNone;
        m_hasTail = false;
    }

private:
    static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::min();

    DecimatedSmithCurve& m_curve;
    const SmithPixelMapping& m_map;
    bool m_open = false;
    std::int64_t m_lastX = kNone;
    std::int64_t m_lastY = kNone;
    bool m_hasTail = false; // a sample after the last vertex, on its pixel
    PixelVertex m_tail;
    std::size_t m_tailSample = 0;
};

} // namespace

DecimatedSmithCurve DecimateSmithCurve(std::span<const std::complex<double>> gamma,
                                       const SmithPixelMapping& map, double viewRadius)
{
    DecimatedSmithCurve curve;
    PieceBuilder piece(curve, map);
    const double limit = viewRadius * viewRadius;
    bool hasPrevious = false;
    bool previousInside = false;
    Complex previous;
    for (std::size_t i = 0; i < gamma.size(); ++i) {
        const Complex g = gamma[i];
        if (!IsFinite(g)) {
            piece.end();
            hasPrevious = false;
            continue;
        }
        const bool inside = std::norm(g) <= limit;
        if (!hasPrevious) {
            if (inside)
                piece.add(g, i);
        } else if (previousInside && inside) {
            piece.add(g, i);
        } else if (const std::optional<SegmentFractions> part =
                       ClipSegmentToDisk(previous, g, viewRadius)) {
            if (!previousInside) {
                piece.end();
                piece.add(previous + part->from * (g - previous), i);
            }
            piece.add(inside ? g : previous + part->to * (g - previous), i);
            if (!inside)
                piece.end();
        }
        previous = g;
        previousInside = inside;
        hasPrevious = true;
    }
    piece.end();
    return curve;
}
