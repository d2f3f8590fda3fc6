// SPDX-License-Identifier: GPL-3.0-or-later
#include "MatchingFormat.h"

#include "ResultFormat.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// Turns doubles into the dialog's text in two styles. The rounded style goes through
// std::to_chars, whose output is plain ASCII with "." and "-", and then puts in the regional
// separator and U+2212; a value that is not finite gives an empty text. The four-argument FormatSi
// does the SI work, and the shorter overload and FormatImpedance call it with the system's
// separator. The exact style passes the value to ShortestRoundTrip and applies neither
// substitution. The part names and units are plain lookups on PartKind.
const char* const kMinus = "\u2212";

// The prefixes from femto (10^-15) to giga (10^9), a step per three decades.
constexpr std::array<const char*, 9> kPrefixes{"f", "p", "n", "\u00b5", "m", "", "k", "M", "G"};
constexpr int kLowestPrefixExponent = -15;

// Asks the system locale, not the application's default QLocale, at each call.
std::string separator()
{
    return QLocale::system().decimalPoint().toStdString();
}

} // namespace

std::string FormatSi(double value, std::string_view unit, int digits,
                     std::string_view decimalSeparator)
{
    if (!std::isfinite(value))
        return {};
    std::string text;
    // Zero has no exponent to choose a prefix from, so it skips to the common ending. Negative
    // zero compares equal too and is shown without a minus.
    if (value == 0.0) {
        text = "0";
    } else {
        // The decimal digits, correctly rounded: "d.ddde-10".
        std::array<char, 64> buffer{};
        // Scientific form has one digit before the point, hence digits - 1 after it. Rounding
        // comes before the prefix is chosen: 999.96 at 4 digits becomes "1.000e+03" and is shown
        // as "1,000 k", not "1000".
        const auto written =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                          std::chars_format::scientific, digits - 1);
        std::string mantissa;
        const char* p = buffer.data();
        for (; p < written.ptr && *p != 'e'; ++p) {
            if (*p != '.')
                mantissa += *p;
        }
        // to_chars writes no terminator; the zero-filled buffer supplies the one atoi stops at.
        const int exponent = std::atoi(p + 1);
        if (value < 0.0)
            text = kMinus;
        // floor, because integer division would round negative exponents towards zero. For
        // 4.787e-10 the exponent -10 gives -12, so index 1 ("p") and three whole digits: "478,7
        // p". Truncation would give -9 and no whole digit.
        const int prefixExponent =
            static_cast<int>(std::floor(static_cast<double>(exponent) / 3.0)) * 3;
        const int index = (prefixExponent - kLowestPrefixExponent) / 3;
        // The prefixes cover magnitudes from 1e-15 to just below 1e12; 1e12 gives index 9, one
        // past the table.
        if (index < 0 || index >= static_cast<int>(kPrefixes.size())) {
            text += mantissa.substr(0, 1);
            if (mantissa.size() > 1)
                text += std::string(decimalSeparator) + mantissa.substr(1);
            text += exponent < 0 ? "E-" : "E+";
            text += std::to_string(std::abs(exponent));
            text += ' ';
            text += unit;
            return text;
        }
        // 1 to 3 digits before the separator.
        const auto whole = static_cast<std::size_t>(exponent - prefixExponent + 1);
        // Few digits can leave the mantissa shorter than the whole part: 470 at 2 digits has "47"
        // and needs three places, so a zero fills the last.
        if (mantissa.size() < whole)
            mantissa.append(whole - mantissa.size(), '0');
        text += mantissa.substr(0, whole);
        if (mantissa.size() > whole)
            text += std::string(decimalSeparator) + mantissa.substr(whole);
        text += ' ';
        text += kPrefixes[static_cast<std::size_t>(index)];
        text += unit;
        return text;
    }
    text += ' ';
    text += unit;
    return text;
}

// The std::string is UTF-8, as fromStdString expects, so the minus and the micro sign survive the
// conversion.
QString FormatSi(double value, std::string_view unit, int digits)
{
    return QString::fromStdString(FormatSi(value, unit, digits, separator()));
}

QString FormatImpedance(std::complex<double> z, int digits)
{
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag()))
        return {};
    const std::string sep = separator();
    std::string real = FormatSi(z.real(), "", digits, sep);
    std::string imag = FormatSi(std::fabs(z.imag()), "", digits, sep);
    // "71,23 " and "94,28 " without their blank: one unit closes both.
    real.pop_back();
    imag.pop_back();
    // signbit also sees negative zero, which is written with a minus before the j.
    const bool negative = std::signbit(z.imag());
    return QString::fromStdString(real + (negative ? " \u2212 j" : " + j") + imag + " \u03a9");
}

QString FormatPlain(double value)
{
    if (!std::isfinite(value))
        return {};
    std::array<char, 64> buffer{};
    // The general form drops trailing zeros, so 2.0 gives "2", and turns to an exponent for large
    // or tiny values: 123456 gives "1.235e+05".
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::general, 4);
    QString text = QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
    text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
    text.replace(QLatin1Char('-'), QString::fromUtf8(kMinus));
    return text;
}

QString FormatDecibels(double ratio)
{
    // A ratio of 0 gives minus infinity and a negative one NaN; both end as an empty text.
    const double db = 10.0 * std::log10(ratio);
    if (!std::isfinite(db))
        return {};
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), db,
                                       std::chars_format::fixed, 1);
    QString text = QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
    // A ratio of 0.999 is about -0.004 dB and rounds to "-0.0". The test must precede the
    // replacements below, which would change the characters it compares.
    if (text == QStringLiteral("-0.0"))
        text = QStringLiteral("0.0");
    text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
    text.replace(QLatin1Char('-'), QString::fromUtf8(kMinus));
    return text + QStringLiteral(" dB");
}

QString ExactFigure(double value, std::string_view unit)
{
    return ShortestRoundTrip(value) + QLatin1Char(' ') +
           QString::fromUtf8(unit.data(), qsizetype(unit.size()));
}

QString ExactImpedance(std::complex<double> z)
{
    const bool negative = std::signbit(z.imag());
    return ShortestRoundTrip(z.real()) +
           (negative ? QStringLiteral(" - j") : QStringLiteral(" + j")) +
           ShortestRoundTrip(std::fabs(z.imag())) + QStringLiteral(" \u03a9");
}

QString SeriesPartName(PartKind kind)
{
    // None leaves the switch for the shared return, which also catches a value with no case of its
    // own.
    switch (kind) {
    case PartKind::Inductor:
        return QStringLiteral("induttore in serie");
    case PartKind::Capacitor:
        return QStringLiteral("condensatore in serie");
    case PartKind::None:
        break;
    }
    return QStringLiteral("nessuno");
}

QString ShuntPartName(PartKind kind)
{
    switch (kind) {
    case PartKind::Inductor:
        return QStringLiteral("induttore in parallelo");
    case PartKind::Capacitor:
        return QStringLiteral("condensatore in parallelo");
    case PartKind::None:
        break;
    }
    return QStringLiteral("nessuno");
}

QString GeneratorPartName(PartKind kind)
{
    return kind == PartKind::None ? QStringLiteral("collegamento diretto") : SeriesPartName(kind);
}

// The views point at string literals, so they stay valid after the call.
std::string_view PartUnit(PartKind kind)
{
    switch (kind) {
    case PartKind::Inductor:
        return "H";
    case PartKind::Capacitor:
        return "F";
    case PartKind::None:
        break;
    }
    return {};
}
