// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmithText.h"

#include "FrequencyText.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace {

// std::to_chars writes '.' whatever the locale, and no digit grouping, so the only '.' to replace
// is the decimal point.
QString regional(std::string text)
{
    QString result = QString::fromStdString(text);
    result.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
    return result;
}

// A fixed count of decimals keeps trailing zeros: 0.5 with 3 decimals gives "0,500". A value too
// long for the buffer, such as 1e70, gives an empty string.
QString fixed(double value, int decimals)
{
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return QString();
    std::string text(buffer, end);
    // No "-0,0": a value that rounds to zero has no sign.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return regional(text);
}

} // namespace

// Four significant digits, trailing zeros dropped: 37.7249 gives "37,72" and 50 gives "50". The
// exponent form starts at 10^4 after rounding, and below 10^-4.
QString SmithNumberText(double value)
{
    // Infinity and NaN are taken first, since std::to_chars would spell them "inf" and "nan".
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    if (std::isnan(value))
        return QStringLiteral("—");
    // Without this, negative zero would come out as "-0".
    if (value == 0.0) // either sign
        return QStringLiteral("0");
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 4);
    if (error != std::errc())
        return QString();
    std::string text(buffer, end);
    // "1.235e+04" as the program writes its exponents: "1,235E+04".
    if (const std::size_t e = text.find('e'); e != std::string::npos)
        text[e] = 'E';
    return regional(text);
}

// An empty z stands for an infinite impedance.
QString SmithImpedanceText(std::optional<std::complex<double>> z)
{
    if (!z)
        return QStringLiteral("∞");
    const double imaginary = z->imag();
    // The sign goes before the j and the magnitude after it: 25 - 30i gives "25 - j30 Ω".
    // std::signbit is also true for -0.0, so the second test keeps that at "+ j0".
    const bool negative = std::signbit(imaginary) && imaginary != 0.0;
    return QStringLiteral("%1 %2 j%3 Ω")
        .arg(SmithNumberText(z->real()), negative ? QStringLiteral("-") : QStringLiteral("+"),
             SmithNumberText(std::fabs(imaginary)));
}

QString SmithReflectionText(std::optional<std::complex<double>> gamma)
{
    if (!gamma)
        return QStringLiteral("∞");
    const double degrees = std::arg(*gamma) * 180.0 / std::numbers::pi;
    return QStringLiteral("%1 ∠ %2°").arg(fixed(std::abs(*gamma), 3), fixed(degrees, 1));
}

QString SmithVswrText(std::optional<std::complex<double>> gamma)
{
    // An empty Γ counts as infinite, so it takes the |Γ| > 1 branch.
    const double magnitude = gamma ? std::abs(*gamma) : std::numeric_limits<double>::infinity();
    if (magnitude > 1.0)
        return QStringLiteral("VSWR non definito (|Γ| > 1)");
    // Must come before the division below, whose denominator is zero here.
    if (magnitude == 1.0)
        return QStringLiteral("VSWR = ∞");
    // |Γ| = 0.5 gives 1.5 / 0.5 = 3. A NaN fails both tests above and ends here as "—".
    return QStringLiteral("VSWR = %1").arg(SmithNumberText((1.0 + magnitude) / (1.0 - magnitude)));
}

QString SmithParameterValueText(SmithParameter parameter, double value)
{
    switch (parameter) {
    case SmithParameter::None:
        break;
    case SmithParameter::FrequencyHz:
        return QString::fromStdString(
            FormatFrequency(value, QLocale::system().decimalPoint().toStdString()));
    case SmithParameter::ReactanceOhm:
        return QStringLiteral("X = %1 Ω").arg(SmithNumberText(value));
    }
    return QString();
}

// The leading space lets callers append the result straight to a name; with None nothing is added,
// not even the space.
QString SmithParameterText(SmithParameter parameter, double value)
{
    switch (parameter) {
    case SmithParameter::None:
        break;
    case SmithParameter::FrequencyHz:
        return QStringLiteral(" a ") + SmithParameterValueText(parameter, value);
    case SmithParameter::ReactanceOhm:
        return QStringLiteral(" per ") + SmithParameterValueText(parameter, value);
    }
    return QString();
}

QString SmithCaption(double r0Ohm)
{
    // With no precision given, std::to_chars writes the shortest text that reads back as the same
    // double, so the reference isn't cut to four digits as in SmithNumberText.
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, r0Ohm);
    const QString r0 = error == std::errc() ? regional(std::string(buffer, end)) : QString();
    return QStringLiteral("Carta di Smith normalizzata a %1 Ω").arg(r0);
}

QString SmithPointWords(const QString& name, SmithParameter parameter, double parameterValue,
                        std::optional<std::complex<double>> gamma)
{
    // This arg() overload fills all places in one pass, so a "%2" inside name is left as it is.
    return QStringLiteral("%1%2: Γ = %3")
        .arg(name, SmithParameterText(parameter, parameterValue), SmithReflectionText(gamma));
}

QString SmithHoverText(const QString& name, SmithParameter parameter, double parameterValue,
                       std::optional<std::complex<double>> gamma, double r0Ohm)
{
    // Γ = ∞ means Z + R0 = 0, hence Z = -R0: with 50 Ω the hover shows "-50 + j0 Ω".
    const std::optional<std::complex<double>> z =
        gamma ? ImpedanceOfReflection(*gamma, r0Ohm) : std::optional(std::complex<double>(-r0Ohm));
    return QStringLiteral("%1%2\nZ = %3\nΓ = %4\n%5")
        .arg(name, SmithParameterText(parameter, parameterValue), SmithImpedanceText(z),
             SmithReflectionText(gamma), SmithVswrText(gamma));
}
