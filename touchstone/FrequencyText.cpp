// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyText.h"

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

bool sameLetters(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool within(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
}

bool lessFrequency(const TouchstonePoint& p, double hz)
{
    return p.frequencyHz < hz;
}

} // namespace

std::optional<double> ParseFrequency(std::string_view text)
{
    text = trimmed(text);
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
        trimmed(std::string_view(ptr, static_cast<std::size_t>(last - ptr)));
    double scale = 1.0;
    if (!unit.empty()) {
        // The units of a file's option line.
        const auto found = std::find_if(kUnits.begin(), kUnits.end(),
                                        [&](const Unit& u) { return sameLetters(unit, u.name); });
        if (found == kUnits.end())
            return std::nullopt;
        scale = found->hz;
    }
    const double hz = value * scale;
    if (!std::isfinite(hz))
        return std::nullopt;
    return hz;
}

std::optional<std::size_t> FindFrequency(const std::vector<TouchstonePoint>& points, double hz)
{
    if (!std::isfinite(hz))
        return std::nullopt;
    // The points within the tolerance are the ones next to where hz would
    // go; of each side the nearest is the first one met.
    const auto at = std::lower_bound(points.begin(), points.end(), hz, lessFrequency);
    std::optional<std::size_t> best;
    double bestDistance = 0.0;
    if (at != points.begin()) {
        auto below = at - 1;
        // The first of equal frequencies, as lower_bound gives above.
        while (below != points.begin() && (below - 1)->frequencyHz == below->frequencyHz)
            --below;
        if (within(below->frequencyHz, hz)) {
            best = static_cast<std::size_t>(below - points.begin());
            bestDistance = hz - below->frequencyHz;
        }
    }
    if (at != points.end() && within(at->frequencyHz, hz) &&
        (!best || at->frequencyHz - hz < bestDistance))
        best = static_cast<std::size_t>(at - points.begin());
    return best;
}

NearestFrequencies FindNearestFrequencies(const std::vector<TouchstonePoint>& points, double hz)
{
    NearestFrequencies nearest;
    if (std::isnan(hz))
        return nearest;
    const auto below = std::lower_bound(points.begin(), points.end(), hz, lessFrequency);
    if (below != points.begin())
        nearest.below = static_cast<std::size_t>(below - points.begin()) - 1;
    const auto above =
        std::upper_bound(points.begin(), points.end(), hz,
                         [](double f, const TouchstonePoint& p) { return f < p.frequencyHz; });
    if (above != points.end())
        nearest.above = static_cast<std::size_t>(above - points.begin());
    return nearest;
}
