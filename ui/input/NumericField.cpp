// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumericField.h"

#include "AsciiChars.h"
#include "CircuitState.h"
#include "MessageBox.h"

#include <QString>

#include <charconv>
#include <cstdint>
#include <limits>

namespace {

bool isNumericChar(char c)
{
    return IsDigit(c) || c == 'e' || c == 'E' || c == '.' || c == '-' || c == '+';
}

// Enough significant digits to round any decimal correctly to a double
// (halfway points between doubles have at most 767); the rest is kept as a
// sticky digit.
constexpr std::size_t kMaxSignificantDigits = 780;

// Decimal exponents beyond these are infinite or zero whatever the digits.
constexpr std::int64_t kExponentLimit = 100000;

} // namespace

bool IsNumericText(std::string_view text)
{
    // UTF-8 bytes of non-ASCII characters are all >= 0x80, so a byte test is
    // the same as a character test.
    for (char c : text) {
        if (!isNumericChar(c))
            return false;
    }
    return true;
}

void CheckNumericField(CircuitState& state, const std::string& fieldText, MessageBox& box)
{
    state.InputError = 0;
    if (fieldText.empty()) {
        box.show(QString::fromStdString(state.MissingMessage));
        state.InputError = 1;
        return;
    }
    if (!IsNumericText(fieldText)) {
        box.show(QString::fromStdString(state.BadInputMessage));
        state.InputError = 1;
    }
}

double ReadNumericField(std::string_view text)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const double zero = negative ? -0.0 : 0.0;

    const std::size_t intBegin = i;
    while (i < n && IsDigit(text[i]))
        ++i;
    const std::size_t intEnd = i;
    std::size_t fracBegin = i;
    std::size_t fracEnd = i;
    if (i < n && text[i] == '.') {
        ++i;
        fracBegin = i;
        while (i < n && IsDigit(text[i]))
            ++i;
        fracEnd = i;
    }
    if (intBegin == intEnd && fracBegin == fracEnd)
        return 0.0;

    // Exponent: only when at least one digit follows "e" and its sign.
    std::int64_t exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            expNegative = text[j] == '-';
            ++j;
        }
        if (j < n && IsDigit(text[j])) {
            // Stop growing only where no count of digits in the text can bring the value
            // back into range; a fixed cap would let a long enough text offset it.
            const std::int64_t saturation = kExponentLimit + static_cast<std::int64_t>(n);
            while (j < n && IsDigit(text[j])) {
                if (exponent <= saturation)
                    exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            if (expNegative)
                exponent = -exponent;
        }
    }

    // The digits as one run, with the position of the decimal point.
    auto digitAt = [&](std::size_t k) {
        const std::size_t intCount = intEnd - intBegin;
        return k < intCount ? text[intBegin + k] : text[fracBegin + (k - intCount)];
    };
    const std::size_t intCount = intEnd - intBegin;
    const std::size_t total = intCount + (fracEnd - fracBegin);
    std::size_t first = 0;
    while (first < total && digitAt(first) == '0')
        ++first;
    if (first == total)
        return zero;
    std::size_t last = total;
    while (digitAt(last - 1) == '0')
        --last;

    // value = 0.d1d2d3... x 10^decimalExponent
    const std::int64_t decimalExponent =
        static_cast<std::int64_t>(intCount) - static_cast<std::int64_t>(first) + exponent;
    const double infinity = std::numeric_limits<double>::infinity();
    if (decimalExponent > kExponentLimit)
        return negative ? -infinity : infinity;
    if (decimalExponent < -kExponentLimit)
        return zero;

    std::string normal = "0.";
    const std::size_t significant = last - first;
    const std::size_t kept =
        significant < kMaxSignificantDigits ? significant : kMaxSignificantDigits;
    normal.reserve(kept + 16);
    for (std::size_t k = 0; k < kept; ++k)
        normal.push_back(digitAt(first + k));
    if (kept < significant)
        normal.push_back('1'); // the dropped tail is not all zeros
    normal.push_back('e');
    normal += std::to_string(decimalExponent);

    double value = 0.0;
    const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = decimalExponent > 0 ? infinity : 0.0;
    return negative ? -value : value;
}
