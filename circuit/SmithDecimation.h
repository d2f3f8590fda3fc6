// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <complex>
#include <cstddef>
#include <span>
#include <vector>

// Where Γ is drawn on a screen whose y grows downwards: x = cx + scale·Re(Γ),
// y = cy - scale·Im(Γ), in pixels.
struct SmithPixelMapping
{
    double cx = 0.0;
    double cy = 0.0;
    double scale = 1.0;

    bool operator==(const SmithPixelMapping&) const = default;
};

struct PixelVertex
{
    double x = 0.0;
    double y = 0.0;
};

// A curve of Γ as it is drawn: unbroken pieces one after another, each
// vertex with the sample it stands for.
struct DecimatedSmithCurve
{
    std::vector<PixelVertex> vertices;
    std::vector<std::size_t> samples;     // one a vertex
    std::vector<std::size_t> pieceStarts; // the first vertex of each piece
};

// The curve through gamma thinned to the pixels it covers and cut to the
// view disk |Γ| <= viewRadius. Of consecutive samples on one pixel the first
// is a vertex, and so is the last sample of a piece. A piece ends where a
// sample is not finite (nothing is drawn to or from it) or where the curve
// leaves the view; a step that crosses the border is cut there, at a vertex
// on the border that stands for the step's later sample. So a painter needs
// no clip, and no coordinate grows without bound.
DecimatedSmithCurve DecimateSmithCurve(std::span<const std::complex<double>> gamma,
                                       const SmithPixelMapping& map, double viewRadius);
