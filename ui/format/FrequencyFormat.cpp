// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyFormat.h"

#include "NumberFormat.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

constexpr int kSignificantDigits = 12;

constexpr std::array<std::string_view, 5> kUnits{"Hz", "kHz", "MHz", "GHz", "THz"};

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

    std::string result = hz < 0.0 ? std::string(kMinusSign) : std::string();
    result += integerPart;
    if (!fraction.empty()) {
        result += decimalSeparator;
        result += fraction;
    }
    result += ' ';
    result += kUnits[static_cast<std::size_t>(unit)];
    return result;
}

QString FrequencyText(double hz)
{
    return QString::fromStdString(
        FormatFrequency(hz, QLocale::system().decimalPoint().toStdString()));
}

QString ExactFrequencyText(double hz, std::string_view decimalSeparator)
{
    std::array<char, 400> buffer{};
    const auto format =
        std::fabs(hz) < 1e15 ? std::chars_format::fixed : std::chars_format::general;
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), hz, format);
    if (written.ec != std::errc())
        return {};
    QString text = QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
    text.replace(QLatin1Char('.'),
                 QString::fromUtf8(decimalSeparator.data(),
                                   static_cast<qsizetype>(decimalSeparator.size())));
    return text + QStringLiteral(" Hz");
}
