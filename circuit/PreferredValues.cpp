// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreferredValues.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <system_error>

namespace {

// From the standard's tables, not from 10^(i/n): E24's values are older than
// the formula and differ from it (2.7, not 2.6), and E192 has 920 where the
// formula gives 919.
constexpr int kE6[] = {10, 15, 22, 33, 47, 68};
constexpr int kE12[] = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
constexpr int kE24[] = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                        33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
constexpr int kE48[] = {100, 105, 110, 115, 121, 127, 133, 140, 147, 154, 162, 169,
                        178, 187, 196, 205, 215, 226, 237, 249, 261, 274, 287, 301,
                        316, 332, 348, 365, 383, 402, 422, 442, 464, 487, 511, 536,
                        562, 590, 619, 649, 681, 715, 750, 787, 825, 866, 909, 953};
constexpr int kE96[] = {100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137,
                        140, 143, 147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191,
                        196, 200, 205, 210, 215, 221, 226, 232, 237, 243, 249, 255, 261, 267,
                        274, 280, 287, 294, 301, 309, 316, 324, 332, 340, 348, 357, 365, 374,
                        383, 392, 402, 412, 422, 432, 442, 453, 464, 475, 487, 499, 511, 523,
                        536, 549, 562, 576, 590, 604, 619, 634, 649, 665, 681, 698, 715, 732,
                        750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};
constexpr int kE192[] = {
    100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 120, 121, 123,
    124, 126, 127, 129, 130, 132, 133, 135, 137, 138, 140, 142, 143, 145, 147, 149, 150, 152,
    154, 156, 158, 160, 162, 164, 165, 167, 169, 172, 174, 176, 178, 180, 182, 184, 187, 189,
    191, 193, 196, 198, 200, 203, 205, 208, 210, 213, 215, 218, 221, 223, 226, 229, 232, 234,
    237, 240, 243, 246, 249, 252, 255, 258, 261, 264, 267, 271, 274, 277, 280, 284, 287, 291,
    294, 298, 301, 305, 309, 312, 316, 320, 324, 328, 332, 336, 340, 344, 348, 352, 357, 361,
    365, 370, 374, 379, 383, 388, 392, 397, 402, 407, 412, 417, 422, 427, 432, 437, 442, 448,
    453, 459, 464, 470, 475, 481, 487, 493, 499, 505, 511, 517, 523, 530, 536, 542, 549, 556,
    562, 569, 576, 583, 590, 597, 604, 612, 619, 626, 634, 642, 649, 657, 665, 673, 681, 690,
    698, 706, 715, 723, 732, 741, 750, 759, 768, 777, 787, 796, 806, 816, 825, 835, 845, 856,
    866, 876, 887, 898, 909, 920, 931, 942, 953, 965, 976, 988};

static_assert(std::size(kE6) == 6 && std::size(kE12) == 12 && std::size(kE24) == 24 &&
              std::size(kE48) == 48 && std::size(kE96) == 96 && std::size(kE192) == 192);

// mantissa * 10^exponent as the double nearest the decimal: from its text,
// which from_chars rounds correctly (a product with a power of ten would
// round twice).
double decimalValue(int mantissa, int exponent)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    char text[32];
    const std::to_chars_result m = std::to_chars(std::begin(text), std::end(text) - 1, mantissa);
    if (m.ec != std::errc())
        return kNaN;
    *m.ptr = 'e';
    const std::to_chars_result e = std::to_chars(m.ptr + 1, std::end(text), exponent);
    double value = kNaN;
    if (e.ec != std::errc() || std::from_chars(text, e.ptr, value).ec != std::errc())
        return kNaN;
    return value;
}

// How far v lies from x by ratio: at least 1, and 1 when equal.
long double ratioDistance(long double v, long double x)
{
    return v > x ? v / x : x / v;
}

} // namespace

std::span<const int> SeriesMantissas(PreferredSeries series)
{
    switch (series) {
    case PreferredSeries::E6:
        return kE6;
    case PreferredSeries::E12:
        return kE12;
    case PreferredSeries::E24:
        return kE24;
    case PreferredSeries::E48:
        return kE48;
    case PreferredSeries::E96:
        return kE96;
    case PreferredSeries::E192:
        return kE192;
    }
    return kE24;
}

int SeriesDigits(PreferredSeries series)
{
    return SeriesMantissas(series).front() >= 100 ? 3 : 2;
}

double SeriesTolerance(PreferredSeries series)
{
    switch (series) {
    case PreferredSeries::E6:
        return 0.2;
    case PreferredSeries::E12:
        return 0.1;
    case PreferredSeries::E24:
        return 0.05;
    case PreferredSeries::E48:
        return 0.02;
    case PreferredSeries::E96:
        return 0.01;
    case PreferredSeries::E192:
        return 0.005;
    }
    return 0.05;
}

double NearestPreferredValue(double x, PreferredSeries series)
{
    if (!(x > 0.0) || !std::isfinite(x))
        return std::numeric_limits<double>::quiet_NaN();
    const std::span<const int> mantissas = SeriesMantissas(series);
    const int digits = SeriesDigits(series);
    // Chosen in long double, whose range holds the neighbours of any double,
    // so a nearest value beyond the double range is found, and refused, not
    // passed over for a farther one. The decades either side are tried too:
    // x near the top of its decade may be nearest the next one's first value.
    const int decade = static_cast<int>(std::floor(std::log10(x)));
    int bestMantissa = 0;
    int bestExponent = 0;
    long double bestDistance = std::numeric_limits<long double>::infinity();
    for (int d = decade - 1; d <= decade + 1; ++d) {
        const int exponent = d - (digits - 1);
        const long double scale = std::pow(10.0L, exponent);
        for (const int m : mantissas) {
            const long double distance = ratioDistance(m * scale, x);
            // Ascending order: of two values equally near, the lower stays.
            if (distance < bestDistance) {
                bestDistance = distance;
                bestMantissa = m;
                bestExponent = exponent;
            }
        }
    }
    const double best = decimalValue(bestMantissa, bestExponent);
    return best > 0.0 && std::isfinite(best) ? best : std::numeric_limits<double>::quiet_NaN();
}

PreferredNeighbours NeighbouringPreferredValues(double x, PreferredSeries series)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    if (!(x > 0.0) || !std::isfinite(x))
        return {kNaN, kNaN};
    const std::span<const int> mantissas = SeriesMantissas(series);
    const int digits = SeriesDigits(series);
    const int count = static_cast<int>(mantissas.size());
    // The values of x's decade and those either side, ascending; the first
    // above x is found in long double, and the doubles of the values around
    // it decide, so that x equal to a value's double is that value.
    const int decade = static_cast<int>(std::floor(std::log10(x)));
    const auto exponentOf = [&](int index) { return decade - 1 + index / count - (digits - 1); };
    const auto mantissaOf = [&](int index) {
        return mantissas[static_cast<std::size_t>(index % count)];
    };
    int firstAbove = 3 * count;
    for (int index = 0; index < 3 * count; ++index) {
        if (mantissaOf(index) * std::pow(10.0L, exponentOf(index)) > x) {
            firstAbove = index;
            break;
        }
    }
    PreferredNeighbours neighbours{kNaN, kNaN};
    for (int index = std::max(0, firstAbove - 2); index < std::min(3 * count, firstAbove + 2);
         ++index) {
        const double v = decimalValue(mantissaOf(index), exponentOf(index));
        if (!(v > 0.0) || !std::isfinite(v))
            continue;
        if (v <= x && !(v <= neighbours.below))
            neighbours.below = v;
        if (v >= x && !(v >= neighbours.above))
            neighbours.above = v;
    }
    return neighbours;
}
