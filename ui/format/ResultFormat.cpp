// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResultFormat.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

std::string FormatResult(double value, std::string_view decimalSeparator)
{
    if (!std::isfinite(value))
        return {};
    std::string text;
    if (value == 0.0) {
        text = "00";
        text += decimalSeparator;
        text += "00E+00";
        return text;
    }

    // Every decimal digit of the binary value (a double has at most 767
    // significant ones), so the rounding below sees exact halves as halves.
    std::array<char, 1100> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(),
                                       std::fabs(value), std::chars_format::scientific, 800);
    // "d.ddd...de(+|-)x"
    const char* end = written.ptr;
    const char* e = digits.data();
    while (e < end && *e != 'e')
        ++e;
    int exponent = std::atoi(e + 1);

    std::array<int, 4> kept{};
    kept[0] = digits[0] - '0';
    for (std::size_t k = 1; k < 4; ++k)
        kept[k] = digits[k + 1] - '0';
    if (digits[5] >= '5') {
        std::size_t k = 4;
        while (k > 0) {
            --k;
            if (++kept[k] < 10)
                break;
            kept[k] = 0;
        }
        if (kept[0] == 0) { // 9999.5 carried to 10000
            kept = {1, 0, 0, 0};
            ++exponent;
        }
    }

    // d.ddd x 10^e is written as dd.dd x 10^(e-1).
    const int shown = exponent - 1;
    if (value < 0.0)
        text += '-';
    text += static_cast<char>('0' + kept[0]);
    text += static_cast<char>('0' + kept[1]);
    text += decimalSeparator;
    text += static_cast<char>('0' + kept[2]);
    text += static_cast<char>('0' + kept[3]);
    text += 'E';
    text += shown < 0 ? '-' : '+';
    const int magnitude = std::abs(shown);
    if (magnitude < 10)
        text += '0';
    text += std::to_string(magnitude);
    return text;
}

QString FormatResult(double value)
{
    const QString separator = QLocale::system().decimalPoint();
    return QString::fromStdString(FormatResult(value, separator.toStdString()));
}

QString ShortestRoundTrip(double value)
{
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return QString::fromLatin1(buffer.data(), static_cast<qsizetype>(written.ptr - buffer.data()));
}

QString ShortestFieldText(double value)
{
    if (!std::isfinite(value))
        return {};
    QString text = ShortestRoundTrip(value);
    text.replace(u'e', u'E');
    return text;
}
