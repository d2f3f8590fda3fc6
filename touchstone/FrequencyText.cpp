// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyText.h"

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
