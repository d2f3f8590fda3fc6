// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyText.h"

#include "AsciiChars.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

constexpr int kSignificantDigits = 12;

struct Unit
{
    std::string_view name;
    double hz;
};

constexpr std::array<Unit, 5> kUnits{{
    {"Hz", 1.0},
    {"kHz", 1e3},
    {"MHz", 1e6},
    {"GHz", 1e9},
    {"THz", 1e12},
}};

bool sameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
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

std::string FormatFrequency(double hz, std::string_view decimalSeparator)
{
    if (hz == 0.0)
        return "0 Hz";
    std::array<char, 64> buffer{};
    if (!std::isfinite(hz)) {
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), hz).ptr;
        return std::string(buffer.data(), end) + " Hz";
    }

    // Round once, in decimal, to 12 digits "d.ddddddddddde±x": the unit
    // follows the rounded exponent, so 999.9999999999999 MHz becomes 1 GHz
    // and never "1000 MHz".
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(hz),
                                   std::chars_format::scientific, kSignificantDigits - 1)
                         .ptr;
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t e = text.find('e');
    std::string digits;
    digits.reserve(kSignificantDigits);
    for (const char c : text.substr(0, e))
        if (c != '.')
            digits.push_back(c);
    int exponent = 0;
    const std::string_view exponentText = text.substr(e + 1);
    const char* exponentBegin = exponentText.data() + (exponentText.front() == '+' ? 1 : 0);
    std::from_chars(exponentBegin, exponentText.data() + exponentText.size(), exponent);

    const int unit =
        std::clamp(exponent >= 0 ? exponent / 3 : 0, 0, static_cast<int>(kUnits.size()) - 1);
    // Digits before the point, once the mantissa is in the unit.
    const int whole = exponent - 3 * unit + 1;
    std::string integerPart;
    std::string fraction;
    if (whole <= 0) {
        integerPart = "0";
        fraction = std::string(static_cast<std::size_t>(-whole), '0') + digits;
    } else if (static_cast<std::size_t>(whole) >= digits.size()) {
        integerPart = digits + std::string(static_cast<std::size_t>(whole) - digits.size(), '0');
    } else {
        integerPart = digits.substr(0, static_cast<std::size_t>(whole));
        fraction = digits.substr(static_cast<std::size_t>(whole));
    }
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();

    std::string result = hz < 0.0 ? "-" : "";
    result += integerPart;
    if (!fraction.empty()) {
        result += decimalSeparator;
        result += fraction;
    }
    result += ' ';
    result += kUnits[static_cast<std::size_t>(unit)].name;
    return result;
}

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
        // Typed units are those of the option line; THz is only written.
        const auto found = std::find_if(kUnits.begin(), kUnits.end() - 1,
                                        [&](const Unit& u) { return sameLetters(unit, u.name); });
        if (found == kUnits.end() - 1)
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
