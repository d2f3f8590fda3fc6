// SPDX-License-Identifier: GPL-3.0-or-later
#include "GeneratorResistance.h"

#include <charconv>
#include <cmath>
#include <string>

FieldReading ReadGeneratorResistance(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const std::string utf8 = trimmed.toStdString();
    const char* begin = utf8.data();
    const char* end = begin + utf8.size();
    if (*begin == '+')
        ++begin;
    double value = 0.0;
    const auto parsed = std::from_chars(begin, end, value);
    // from_chars also reads "inf" and "nan", which are no resistance.
    const bool number = parsed.ec == std::errc() && parsed.ptr == end &&
                        utf8.find_first_of("iInN") == std::string::npos;
    if (!number || !std::isfinite(value))
        return {std::nullopt,
                QStringLiteral("Rg «%1» non è valida. Scrivi un numero di ohm con il punto come "
                               "separatore decimale, anche in forma esponenziale: 50, 75, 1.2E3; "
                               "lascia vuoto per il generatore puramente reattivo.")
                    .arg(trimmed)};
    if (!(value > 0.0))
        return {std::nullopt,
                QStringLiteral("Rg deve essere maggiore di zero; lascia vuoto per il generatore "
                               "puramente reattivo.")};
    return {value, {}};
}

QString GeneratorResistanceDescription()
{
    return QStringLiteral("La resistenza del generatore reale in ohm: con Rg l'amplificatore "
                          "con adattamento coniugato simultaneo; vuoto, il generatore puramente "
                          "reattivo della ricerca.");
}
