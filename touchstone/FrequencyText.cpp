// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyText.h"

#include "AsciiChars.h"
#include "TouchstoneTokens.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

struct Unit
{
    std::string_view name;
    double hz;
};

constexpr std::array<Unit, 4> kUnits{{
    {"Hz", 1.0},
    {"kHz", 1e3},
    {"MHz", 1e6},
    {"GHz", 1e9},
}};

bool within(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
}

// The first index of [0, count) at which a predicate that is false, then
// true, holds; count if it never does.
template <typename Predicate> std::size_t firstIndex(std::size_t count, Predicate holds)
{
    std::size_t low = 0;
    std::size_t high = count;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (holds(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// Where hz would go among frequencies in increasing order: the first not below it.
std::size_t firstNotBelow(std::size_t count, const FrequencyAt& frequencyAt, double hz)
{
    return firstIndex(count, [&](std::size_t i) { return !(frequencyAt(i) < hz); });
}

FrequencyAt pointFrequency(const std::vector<TouchstonePoint>& points)
{
    return [&points](std::size_t i) { return points[i].frequencyHz; };
}

} // namespace

std::optional<double> ParseFrequency(std::string_view text)
{
    text = TrimBlanks(text);
    // from_chars takes no '+' and the minus is refused anyway: a frequency
    // is never negative.
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    double value = 0.0;
    const char* last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), last, value, std::chars_format::general);
    if (ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    const std::string_view unit =
        TrimBlanks(std::string_view(ptr, static_cast<std::size_t>(last - ptr)));
    double scale = 1.0;
    if (!unit.empty()) {
        // The units of a file's option line.
        const auto found = std::find_if(kUnits.begin(), kUnits.end(), [&](const Unit& u) {
            return EqualsIgnoringCase(unit, u.name);
        });
        if (found == kUnits.end())
            return std::nullopt;
        scale = found->hz;
    }
    const double hz = value * scale;
    if (!std::isfinite(hz))
        return std::nullopt;
    return hz;
}

std::optional<std::size_t> FindFrequency(std::size_t count, const FrequencyAt& frequencyAt,
                                         double hz)
{
    if (!std::isfinite(hz))
        return std::nullopt;
    // The points within the tolerance are the ones next to where hz would
    // go; of each side the nearest is the first one met.
    const std::size_t at = firstNotBelow(count, frequencyAt, hz);
    std::optional<std::size_t> best;
    double bestDistance = 0.0;
    if (at != 0) {
        std::size_t below = at - 1;
        // The first of equal frequencies, as the search gives above.
        while (below != 0 && frequencyAt(below - 1) == frequencyAt(below))
            --below;
        if (within(frequencyAt(below), hz)) {
            best = below;
            bestDistance = hz - frequencyAt(below);
        }
    }
    if (at != count && within(frequencyAt(at), hz) &&
        (!best || frequencyAt(at) - hz < bestDistance))
        best = at;
    return best;
}

std::optional<std::size_t> FindFrequency(const std::vector<TouchstonePoint>& points, double hz)
{
    return FindFrequency(points.size(), pointFrequency(points), hz);
}

NearestFrequencies FindNearestFrequencies(std::size_t count, const FrequencyAt& frequencyAt,
                                          double hz)
{
    NearestFrequencies nearest;
    if (std::isnan(hz))
        return nearest;
    const std::size_t below = firstNotBelow(count, frequencyAt, hz);
    if (below != 0)
        nearest.below = below - 1;
    const std::size_t above = firstIndex(count, [&](std::size_t i) { return hz < frequencyAt(i); });
    if (above != count)
        nearest.above = above;
    return nearest;
}

NearestFrequencies FindNearestFrequencies(const std::vector<TouchstonePoint>& points, double hz)
{
    return FindNearestFrequencies(points.size(), pointFrequency(points), hz);
}
