// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>

// The IEC 60063 series of preferred values for parts.
enum class PreferredSeries : std::uint8_t { E6, E12, E24, E48, E96, E192 };

inline constexpr PreferredSeries kAllPreferredSeries[] = {
    PreferredSeries::E6,  PreferredSeries::E12, PreferredSeries::E24,
    PreferredSeries::E48, PreferredSeries::E96, PreferredSeries::E192,
};

// The mantissas of one decade, ascending, as integers of SeriesDigits(series)
// digits: 10 .. 91 for E6 to E24, 100 .. 988 for E48 to E192.
std::span<const int> SeriesMantissas(PreferredSeries series);

// 2 for E6, E12 and E24; 3 for E48, E96 and E192.
int SeriesDigits(PreferredSeries series);

// The usual tolerance of parts sold in the series, as a fraction:
// 0.2, 0.1, 0.05, 0.02, 0.01, 0.005.
double SeriesTolerance(PreferredSeries series);

// The value of the series nearest x by ratio (the least |log(v / x)|), in
// x's decade or the next one: 9.6 in E12 is 10. Each value is the double
// nearest its decimal, so 4.7e-12 is the same double as the literal.
// NaN for an x that is not positive and finite, or whose nearest value
// would leave the double range.
double NearestPreferredValue(double x, PreferredSeries series);

// The values of the series either side of x: the largest not above it and
// the smallest not below it, each the double nearest its decimal; both are
// x when x is a value of the series. NaN for an x that is not positive and
// finite, and for a neighbour that would leave the double range.
struct PreferredNeighbours
{
    double below = 0.0;
    double above = 0.0;
};
PreferredNeighbours NeighbouringPreferredValues(double x, PreferredSeries series);
