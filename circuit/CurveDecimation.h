// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// An axis of a plot cut into its pixels: the range low .. high spans
// `pixels` of them, even in the value or, on a log axis, in its logarithm,
// as the plot places points; the last cell may be a part of one.
class PixelAxis
{
public:
    // Less than a pixel counts as one; an empty range is all in the first.
    PixelAxis(double low, double high, bool logarithmic, double pixels);

    int cells() const { return m_cells; }

    // The cell that holds v. Values beyond the axis (and a NaN, or on a log
    // axis v <= 0) go to the cell at its end; never decreasing in v.
    int cellOf(double v) const;

private:
    double m_origin;
    double m_scale;
    bool m_logarithmic;
    int m_cells;
};

// The points of a line that draw it as all of points first .. last do, to
// within a pixel: of those in each column of `columns`, the first, the
// lowest, the highest and the last, each once, in order. x must not
// decrease and y hold no NaN over the range. Gives their indices in order.
std::vector<std::int64_t> DecimateLine(std::span<const double> x, std::span<const double> y,
                                       std::int64_t first, std::int64_t last,
                                       const PixelAxis& columns);

// The points of a scatter that draw it as all points do, to within a pixel:
// the first in each cell of columns x rows. A NaN in y is no point; where
// x decreases, a cell may keep more than one. Gives their indices in order.
std::vector<std::int64_t> DecimateDots(std::span<const double> x, std::span<const double> y,
                                       const PixelAxis& columns, const PixelAxis& rows);
