// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveDecimation.h"

#include "SweepDecimation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

double position(double v, bool logarithmic)
{
    return logarithmic ? std::log10(v) : v;
}

// The end of the points of x[from .. to) in the column of x[from]: cellOf
// does not decrease along x, so the column is one run found by bisection.
std::int64_t columnEnd(std::span<const double> x, std::int64_t from, std::int64_t to,
                       const PixelAxis& columns)
{
    const int c = columns.cellOf(x[static_cast<std::size_t>(from)]);
    const auto begin = x.begin() + from + 1;
    const auto end = std::partition_point(begin, x.begin() + to,
                                          [&](double v) { return columns.cellOf(v) <= c; });
    return from + 1 + (end - begin);
}

} // namespace

PixelAxis::PixelAxis(double low, double high, bool logarithmic, double pixels)
    : m_origin(position(low, logarithmic)), m_scale(0.0), m_logarithmic(logarithmic),
      m_cells(pixels > 1.0 ? static_cast<int>(std::min(std::ceil(pixels), 1e9)) : 1)
{
    const double span = position(high, logarithmic) - m_origin;
    if (std::isfinite(m_origin) && std::isfinite(span) && span > 0.0 && pixels > 0.0)
        m_scale = pixels / span;
}

int PixelAxis::cellOf(double v) const
{
    const double t = (position(v, m_logarithmic) - m_origin) * m_scale;
    if (!(t > 0.0))
        return 0;
    if (t >= m_cells)
        return m_cells - 1;
    return static_cast<int>(t);
}

std::vector<std::int64_t> DecimateLine(std::span<const double> x, std::span<const double> y,
                                       std::int64_t first, std::int64_t last,
                                       const PixelAxis& columns)
{
    std::vector<std::int64_t> kept;
    for (std::int64_t from = first; from <= last;) {
        const std::int64_t to = columnEnd(x, from, last + 1, columns);
        const SampleExtremes e = FindSampleExtremes(y.data(), from, to - 1);
        const std::int64_t low = e.lowIndex < 0 ? from : e.lowIndex;
        const std::int64_t high = e.highIndex < 0 ? from : e.highIndex;
        for (const std::int64_t i : {from, std::min(low, high), std::max(low, high), to - 1}) {
            if (kept.empty() || kept.back() < i)
                kept.push_back(i);
        }
        from = to;
    }
    return kept;
}

std::vector<std::int64_t> DecimateDots(std::span<const double> x, std::span<const double> y,
                                       const PixelAxis& columns, const PixelAxis& rows)
{
    std::vector<std::int64_t> kept;
    // The column that last took a point in each row: a column's points come
    // one after another, so this marks its cells without clearing any.
    std::vector<int> taken(static_cast<std::size_t>(rows.cells()), -1);
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (std::isnan(y[i]))
            continue;
        const int column = columns.cellOf(x[i]);
        int& row = taken[static_cast<std::size_t>(rows.cellOf(y[i]))];
        if (row != column) {
            row = column;
            kept.push_back(static_cast<std::int64_t>(i));
        }
    }
    return kept;
}
