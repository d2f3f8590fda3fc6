// SPDX-License-Identifier: GPL-3.0-or-later
#include "TouchstoneTokens.h"

#include "AsciiChars.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <system_error>

namespace {

// The power of ten of a number's first significant digit, roughly: enough
// to tell a value below the doubles from one above them.
long long decimalExponent(std::string_view number)
{
    if (!number.empty() && number.front() == '-')
        number.remove_prefix(1);
    long long integerDigits = 0;
    long long leadingZeros = 0; // after the point, before the first non-zero digit
    bool inFraction = false;
    bool nonZero = false;
    std::size_t i = 0;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        const char c = number[i];
        if (c == '.') {
            inFraction = true;
        } else if (!nonZero && c == '0') {
            if (inFraction)
                ++leadingZeros;
        } else {
            if (!inFraction)
                ++integerDigits;
            nonZero = true;
            if (inFraction)
                break;
        }
    }
    long long exponent = 0;
    const std::size_t e = number.find_first_of("eE");
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        bool negative = false;
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
            negative = digits.front() == '-';
            digits.remove_prefix(1);
        }
        const auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        (void)end;
        if (ec == std::errc::result_out_of_range)
            exponent = std::numeric_limits<long long>::max() / 4;
        if (negative)
            exponent = -exponent;
    }
    const long long mantissa = integerDigits > 0 ? integerDigits - 1 : -(leadingZeros + 1);
    return exponent + mantissa;
}

} // namespace

std::optional<double> ParseTouchstoneNumber(std::string_view token)
{
    std::string_view body = token;
    const bool plus = !body.empty() && body.front() == '+';
    if (plus)
        body.remove_prefix(1);
    // from_chars would also take "inf", "nan" and a second sign after '+'.
    const std::size_t first = !plus && !body.empty() && body.front() == '-' ? 1 : 0;
    if (first >= body.size() || !(IsDigit(body[first]) || body[first] == '.'))
        return std::nullopt;
    double value = 0.0;
    const char* const end = body.data() + body.size();
    const auto [stop, ec] = std::from_chars(body.data(), end, value, std::chars_format::general);
    if (stop != end)
        return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        if (decimalExponent(body) < 0)
            return first == 1 ? -0.0 : 0.0;
        return std::nullopt;
    }
    if (ec != std::errc{} || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int CountSignificantDigits(std::string_view token)
{
    // Every number of a file passes here: two plain loops, the first over
    // what comes before the first significant digit (a sign, zeros, the
    // point), the second counting the digits up to the exponent.
    std::size_t i = 0;
    for (; i < token.size() && !(token[i] >= '1' && token[i] <= '9'); ++i) {
        if (token[i] == 'e' || token[i] == 'E')
            return 0;
    }
    int digits = 0;
    for (; i < token.size() && token[i] != 'e' && token[i] != 'E'; ++i)
        digits += static_cast<int>(IsDigit(token[i]));
    return digits;
}

std::optional<std::uint64_t> ParseTouchstoneCount(std::string_view token)
{
    if (!token.empty() && token.front() == '+')
        token.remove_prefix(1);
    if (token.empty() || !IsDigit(token.front()))
        return std::nullopt;
    std::uint64_t value = 0;
    const char* const end = token.data() + token.size();
    const auto [stop, ec] = std::from_chars(token.data(), end, value);
    if (ec != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

std::complex<double> PolarDegrees(double magnitude, double degrees)
{
    if (!std::isfinite(degrees))
        return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    // Turned back to within 45 degrees of an axis first: 90 and 180 then give
    // an exact zero part, not 6e-17, and large angles lose nothing (fmod and
    // the subtraction are exact).
    const double turn = std::fmod(degrees, 360.0);
    const double quadrants = std::nearbyint(turn / 90.0);
    const double rest = turn - 90.0 * quadrants;
    const double radians = rest * (std::numbers::pi / 180.0);
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    switch ((static_cast<int>(quadrants) % 4 + 4) % 4) {
    case 0:
        return {magnitude * c, magnitude * s};
    case 1:
        return {-magnitude * s, magnitude * c};
    case 2:
        return {-magnitude * c, -magnitude * s};
    default:
        return {magnitude * s, -magnitude * c};
    }
}

std::optional<std::uint64_t> PortsOfExtension(std::string_view fileName)
{
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::string_view base =
        slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = base.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    const std::string_view extension = base.substr(dot + 1);
    if (extension.size() < 3 || LowerAscii(extension.back()) != 'p' ||
        std::string_view("syzhg").find(LowerAscii(extension.front())) == std::string_view::npos)
        return std::nullopt;
    const std::string_view digits = extension.substr(1, extension.size() - 2);
    std::uint64_t ports = 0;
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    for (const char c : digits) {
        if (!IsDigit(c))
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        ports = ports > (most - digit) / 10 ? most : ports * 10 + digit;
    }
    return ports;
}

std::string QuotedWord(std::string_view word)
{
    constexpr std::size_t kLongest = 64;
    if (word.size() <= kLongest)
        return std::string(word);
    std::size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(word.substr(0, cut)) + "...";
}
