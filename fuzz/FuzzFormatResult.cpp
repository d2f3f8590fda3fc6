// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes FormatResult with doubles taken from the input bytes: the layout the separator fix
// relies on, the mantissa range, the read-back error, and the exact text against an oracle
// built from glibc's printf (correctly rounded digits; exact halves go away from zero).

#include "ResultFormat.h"

#include <QString>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <stdlib.h>
#include <string>
#include <string_view>

namespace {

locale_t cLocale = nullptr;

[[noreturn]] void fail(const char* property, double value, const std::string& text)
{
    std::fprintf(
        stderr, "\nproperty violated: %s\nvalue %.17g (bits %016llx), text \"%s\"\n", property,
        value, static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)), text.c_str());
    std::abort();
}

void require(bool holds, const char* property, double value, const std::string& text)
{
    if (!holds)
        fail(property, value, text);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The expected text, from printf's digits rather than the product's.
std::string oracleText(double value, std::string_view separator)
{
    if (value == 0.0)
        return "00" + std::string(separator) + "00E+00";
    const double magnitude = std::fabs(value);
    char rounded[32];
    std::snprintf(rounded, sizeof rounded, "%.3e", magnitude); // d.ddde+xx, ties to even
    char digits[4] = {rounded[0], rounded[2], rounded[3], rounded[4]};
    int exponent = std::atoi(rounded + 6);

    // An exact half (the digits after the fourth are 5 then zeros) goes away from zero.
    static char exact[1200];
    std::snprintf(exact, sizeof exact, "%.790e", magnitude); // every digit of a double
    const char* tail = exact + 5;                            // the fifth significant digit
    bool half = *tail == '5';
    for (const char* p = tail + 1; half && *p != 'e'; ++p)
        half = *p == '0';
    if (half) {
        const char truncated[4] = {exact[0], exact[2], exact[3], exact[4]};
        const int truncatedExponent = std::atoi(std::strchr(exact, 'e') + 1);
        std::memcpy(digits, truncated, 4);
        exponent = truncatedExponent;
        int k = 3;
        while (k >= 0 && digits[k] == '9')
            digits[k--] = '0';
        if (k >= 0) {
            ++digits[k];
        } else {
            digits[0] = '1';
            ++exponent;
        }
    }

    const int shown = exponent - 1; // d.ddd x 10^e is dd.dd x 10^(e-1)
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "E%c%02d", shown < 0 ? '-' : '+',
                  std::abs(shown));
    std::string text = value < 0.0 ? "-" : "";
    text += std::string_view(digits, 2);
    text += separator;
    text += std::string_view(digits + 2, 2);
    text += exponentText;
    return text;
}

void checkValue(double value)
{
    for (const std::string_view separator : {std::string_view(","), std::string_view(".")}) {
        const std::string text = FormatResult(value, separator);
        if (!std::isfinite(value)) {
            require(text.empty(), "a non-finite value gives an empty text", value, text);
            continue;
        }

        // [-]dd<sep>ddE(+|-)xx[x]
        const bool negative = value < 0.0;
        const std::size_t at = negative ? 1 : 0;
        const std::size_t separatorAt = at + 2; // position 3, or 4 with a minus sign
        require(!negative || text[0] == '-', "a negative value starts with a minus", value, text);
        require(text.size() >= separatorAt + 7, "the text is long enough", value, text);
        require(text.compare(separatorAt, 1, separator) == 0,
                "the separator stands at position 3 (4 when negative)", value, text);
        const std::size_t e = separatorAt + 3;
        require(isDigit(text[at]) && isDigit(text[at + 1]) && isDigit(text[separatorAt + 1]) &&
                    isDigit(text[separatorAt + 2]) && text[e] == 'E' &&
                    (text[e + 1] == '+' || text[e + 1] == '-'),
                "the mask is dd<sep>ddE(+|-)", value, text);
        const std::string_view exponentDigits = std::string_view(text).substr(e + 2);
        require(exponentDigits.size() == 2 ||
                    (exponentDigits.size() == 3 && exponentDigits[0] != '0'),
                "two exponent digits, three only from 100 on", value, text);
        for (const char c : exponentDigits)
            require(isDigit(c), "the exponent is decimal digits", value, text);
        require(text.size() == (negative ? 10u : 9u) + (exponentDigits.size() == 3 ? 1u : 0u),
                "length 9, 10 with a minus, one more with a three-digit exponent", value, text);

        const int mantissa = (text[at] - '0') * 1000 + (text[at + 1] - '0') * 100 +
                             (text[separatorAt + 1] - '0') * 10 + (text[separatorAt + 2] - '0');
        const int exponent = (text[e + 1] == '-' ? -1 : 1) * std::atoi(text.c_str() + e + 2);
        if (value == 0.0) {
            require(text == "00" + std::string(separator) + "00E+00", "zero is 00<sep>00E+00",
                    value, text);
            continue;
        }
        require(mantissa >= 1000 && mantissa <= 9999, "the mantissa is from 10.00 to 99.99", value,
                text);

        // Reads back within half a unit of the fourth significant digit. Long double holds
        // the written value closely even below the double range (subnormals).
        std::string pointed = text;
        pointed[separatorAt] = '.';
        const long double back = strtold_l(pointed.c_str(), nullptr, cLocale);
        const long double halfUnit = 5.0L * powl(10.0L, static_cast<long double>(exponent - 3));
        require(fabsl(static_cast<long double>(value) - back) <= halfUnit * (1.0L + 1e-12L),
                "reads back within half a unit of the fourth significant digit", value, text);

        require(text == oracleText(value, separator), "the text equals the printf oracle", value,
                text);
    }

    if (std::isfinite(value)) {
        const QString shortest = ShortestRoundTrip(value);
        const std::string written = shortest.toStdString();
        const double back = strtod_l(written.c_str(), nullptr, cLocale);
        require(std::bit_cast<std::uint64_t>(back) == std::bit_cast<std::uint64_t>(value),
                "the full-precision text reads back to the same double", value, written);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    if (cLocale == nullptr)
        std::abort();
    uselocale(cLocale); // the printf oracle writes "."
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Every 8 bytes are one double; a short tail is padded with zero bytes.
    for (std::size_t offset = 0; offset == 0 || offset < size; offset += 8) {
        unsigned char bytes[8] = {};
        const std::size_t count = size - offset < 8 ? size - offset : 8;
        if (count > 0)
            std::memcpy(bytes, data + offset, count);
        const double value = std::bit_cast<double>(bytes);
        checkValue(value);
        // The same value cut to a 20-bit significand: short decimals and exact halves
        // (1234.5, 0.03125) are far more common among these.
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(value) & ~std::uint64_t{0xffffffff};
        checkValue(std::bit_cast<double>(bits));
    }
    return 0;
}
