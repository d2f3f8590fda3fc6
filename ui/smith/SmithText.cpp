// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmithText.h"

#include "FrequencyFormat.h"
#include "NumberFormat.h"

#include <cmath>
#include <limits>

QString SmithNumberText(double value)
{
    return std::isnan(value) ? QStringLiteral("—") : FormatPlain(value);
}

QString SmithImpedanceText(std::optional<std::complex<double>> z)
{
    return z ? FormatImpedance(*z) : QStringLiteral("∞");
}

QString SmithReflectionText(std::optional<std::complex<double>> gamma)
{
    return gamma ? FormatReflection(*gamma) : QStringLiteral("∞");
}

QString SmithVswrText(std::optional<std::complex<double>> gamma)
{
    const double magnitude = gamma ? std::abs(*gamma) : std::numeric_limits<double>::infinity();
    if (magnitude > 1.0)
        return QStringLiteral("VSWR non definito (|Γ| > 1)");
    const QString vswr = FormatVswr(magnitude);
    return QStringLiteral("VSWR = %1").arg(vswr.isEmpty() ? QStringLiteral("—") : vswr);
}

QString SmithParameterValueText(SmithParameter parameter, double value)
{
    switch (parameter) {
    case SmithParameter::None:
        break;
    case SmithParameter::FrequencyHz:
        return FrequencyText(value);
    case SmithParameter::ReactanceOhm:
        return QStringLiteral("X = %1").arg(FormatSi(value, "Ω"));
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
    return QStringLiteral("Carta di Smith normalizzata a %1 Ω").arg(ShortestRegionalText(r0Ohm));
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
