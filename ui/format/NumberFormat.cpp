// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberFormat.h"

#include "ResultFormat.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// The prefixes from femto (10^-15) to giga (10^9), a step per three decades.
constexpr std::array<std::string_view, 9> kPrefixes{"f", "p", "n", "\u00b5", "m",
                                                    "",  "k", "M", "G"};
constexpr int kLowestPrefixExponent = -15;

std::string separator()
{
    return QLocale::system().decimalPoint().toStdString();
}

// to_chars' text as a user reads it: the separator, U+2212, "E".
std::string forReading(std::string_view ascii, std::string_view decimalSeparator)
{
    std::string text;
    text.reserve(ascii.size() + 8);
    for (const char c : ascii) {
        if (c == '.')
            text += decimalSeparator;
        else if (c == '-')
            text += kMinusSign;
        else if (c == 'e')
            text += 'E';
        else
            text += c;
    }
    return text;
}

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string chars(double value, std::chars_format format, int precision)
{
    std::array<char, 400> buffer{};
    const auto written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    if (written.ec != std::errc())
        return {};
    return std::string(buffer.data(), written.ptr);
}

// A finite value to digits significant digits, ready for its unit: the
// number ("−500,0", "1,234E−18") and the prefix it needs ("m"; none for
// an exponent or a value in plain units).
struct SiNumber
{
    std::string number;
    std::string_view prefix;
    bool plain = true; // neither a prefix nor an exponent
};

SiNumber siNumber(double value, int digits, std::string_view decimalSeparator)
{
    if (value == 0.0) // either sign
        return {std::string(1, '0'), {}, true};
    SiNumber si;
    digits = std::max(digits, 1);
    // The decimal digits, rounded once: "d.ddde-10". The prefix follows the
    // rounded exponent, so 999.96 is 1,000 k and never 1000 without one.
    const std::string scientific =
        chars(std::fabs(value), std::chars_format::scientific, digits - 1);
    const std::size_t e = scientific.find('e');
    std::string mantissa;
    for (std::size_t k = 0; k < e; ++k) {
        if (scientific[k] != '.')
            mantissa += scientific[k];
    }
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    if (value < 0.0)
        si.number = kMinusSign;
    const int prefixExponent =
        static_cast<int>(std::floor(static_cast<double>(exponent) / 3.0)) * 3;
    const int index = (prefixExponent - kLowestPrefixExponent) / 3;
    if (index < 0 || index >= static_cast<int>(kPrefixes.size())) {
        si.plain = false;
        si.number += mantissa.substr(0, 1);
        if (mantissa.size() > 1) {
            si.number += decimalSeparator;
            si.number += mantissa.substr(1);
        }
        si.number += 'E';
        si.number += exponent < 0 ? kMinusSign : std::string_view("+");
        si.number += std::to_string(std::abs(exponent));
        return si;
    }
    // 1 to 3 digits before the separator.
    const auto whole = static_cast<std::size_t>(exponent - prefixExponent + 1);
    if (mantissa.size() < whole)
        mantissa.append(whole - mantissa.size(), '0');
    si.number += mantissa.substr(0, whole);
    if (mantissa.size() > whole) {
        si.number += decimalSeparator;
        si.number += mantissa.substr(whole);
    }
    si.prefix = kPrefixes[static_cast<std::size_t>(index)];
    si.plain = si.prefix.empty();
    return si;
}

std::string withUnit(const SiNumber& si, std::string_view unit)
{
    std::string text = si.number;
    text += ' ';
    text += si.prefix;
    text += unit;
    return text;
}

} // namespace

std::string FormatSi(double value, std::string_view unit, int digits,
                     std::string_view decimalSeparator)
{
    if (!std::isfinite(value))
        return {};
    return withUnit(siNumber(value, digits, decimalSeparator), unit);
}

QString FormatSi(double value, std::string_view unit, int digits)
{
    return fromUtf8(FormatSi(value, unit, digits, separator()));
}

QString FormatImpedance(std::complex<double> z, int digits)
{
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag()))
        return {};
    constexpr std::string_view ohm = "\u03a9";
    const std::string sep = separator();
    const SiNumber real = siNumber(z.real(), digits, sep);
    if (z.imag() == 0.0)
        return fromUtf8(withUnit(real, ohm));
    const SiNumber imag = siNumber(std::fabs(z.imag()), digits, sep);
    const std::string join = z.imag() < 0.0 ? " \u2212 j" : " + j";
    // One unit may close both parts only where it reads the same for each.
    if (real.plain && imag.plain)
        return fromUtf8(real.number + join + imag.number + " " + std::string(ohm));
    return fromUtf8(withUnit(real, ohm) + join + withUnit(imag, ohm));
}

QString FormatPlain(double value)
{
    if (std::isnan(value))
        return {};
    if (std::isinf(value))
        return value > 0.0 ? QStringLiteral("∞") : QStringLiteral("−∞");
    if (value == 0.0) // either sign
        return QStringLiteral("0");
    return fromUtf8(forReading(chars(value, std::chars_format::general, 4), separator()));
}

QString FormatPlainApartFrom(double value, double apart)
{
    if (!std::isfinite(value) || value == 0.0 || value == apart)
        return FormatPlain(value);
    std::string text;
    // 17 digits tell every double from every other.
    for (int digits = 4; digits <= 17; ++digits) {
        text = chars(value, std::chars_format::general, digits);
        double read = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), read);
        if (read != apart)
            break;
    }
    return fromUtf8(forReading(text, separator()));
}

QString FormatDecibels(double ratio)
{
    const double db = 10.0 * std::log10(ratio);
    if (!std::isfinite(db))
        return {};
    return FormatDecibelFigure(db) + QStringLiteral(" dB");
}

QString FormatDecibelFigure(double db)
{
    if (std::isnan(db))
        return {};
    if (std::isinf(db))
        return db > 0.0 ? QStringLiteral("∞") : QStringLiteral("−∞");
    std::string text;
    if (db == 0.0) {
        text = "0.0";
    } else if (std::fabs(db) >= 1.0) {
        text = chars(db, std::chars_format::fixed, 1);
    } else {
        text = chars(db, std::chars_format::general, 2);
        // Just below 1 dB, two digits round up to 1: one decimal, as above it.
        if (text == "1" || text == "-1")
            text += ".0";
    }
    return fromUtf8(forReading(text, separator()));
}

QString FormatReflection(std::complex<double> gamma)
{
    if (!std::isfinite(gamma.real()) || !std::isfinite(gamma.imag()))
        return {};
    std::string magnitude = chars(std::abs(gamma), std::chars_format::fixed, 3);
    // A Γ that reads as zero has one angle, whatever the signs of its parts.
    const bool zero = magnitude == "0.000";
    const double degrees = zero ? 0.0 : std::arg(gamma) * 180.0 / std::numbers::pi;
    std::string angle = chars(degrees, std::chars_format::fixed, 1);
    // No "−0,0": an angle that rounds to zero has no sign.
    if (angle == "-0.0")
        angle = "0.0";
    const std::string sep = separator();
    return fromUtf8(forReading(magnitude, sep) + " \u2220 " + forReading(angle, sep) + "\u00b0");
}

QString FormatVswr(double reflectionMagnitude)
{
    if (!(reflectionMagnitude <= 1.0))
        return {};
    if (reflectionMagnitude == 1.0)
        return QStringLiteral("∞");
    return FormatPlain((1.0 + reflectionMagnitude) / (1.0 - reflectionMagnitude));
}

QString ExactFigure(double value, std::string_view unit)
{
    return ShortestRoundTrip(value) + QLatin1Char(' ') +
           QString::fromUtf8(unit.data(), static_cast<qsizetype>(unit.size()));
}

QString ExactImpedance(std::complex<double> z)
{
    const bool negative = std::signbit(z.imag());
    return ShortestRoundTrip(z.real()) +
           (negative ? QStringLiteral(" - j") : QStringLiteral(" + j")) +
           ShortestRoundTrip(std::fabs(z.imag())) + QStringLiteral(" \u03a9");
}

QString ExactReflection(std::complex<double> gamma)
{
    const double degrees = gamma == 0.0 ? 0.0 : std::arg(gamma) * 180.0 / std::numbers::pi;
    return ShortestRoundTrip(std::abs(gamma)) + QStringLiteral(" ∠ ") + ShortestRoundTrip(degrees) +
           QStringLiteral("°");
}

QString ShortestRegionalText(double value)
{
    return fromUtf8(forReading(ShortestRoundTrip(value).toStdString(), separator()));
}

QString MemorySizeText(std::uint64_t bytes)
{
    // Tenths of a unit, rounded; GB from the first value that would read 1000,0 MB.
    const auto tenths = [bytes](double unit) {
        return static_cast<std::uint64_t>(std::llround(static_cast<double>(bytes) / (unit / 10)));
    };
    std::uint64_t value = tenths(1e6);
    QString unit = QStringLiteral("MB");
    if (value >= 10000) {
        value = tenths(1e9);
        unit = QStringLiteral("GB");
    }
    return QStringLiteral("%1,%2 %3").arg(value / 10).arg(value % 10).arg(unit);
}

double RoundStep(double step)
{
    const double decade = std::pow(10.0, std::floor(std::log10(step)));
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * decade >= step)
            return m * decade;
    }
    return 10.0 * decade;
}
