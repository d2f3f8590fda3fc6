// SPDX-License-Identifier: GPL-3.0-or-later
#include "GeneratorResistance.h"

FieldReading ReadGeneratorResistance(const QString& text)
{
    return ReadPositiveField(
        text, QString(),
        [](const QString& trimmed) {
            return QStringLiteral("Rg «%1» non è valida. Scrivi un numero di ohm con il punto "
                                  "come separatore decimale, anche in forma esponenziale: 50, "
                                  "75, 1.2E3; lascia vuoto per il generatore puramente "
                                  "reattivo.")
                .arg(trimmed);
        },
        QStringLiteral("Rg deve essere maggiore di zero; lascia vuoto per il generatore "
                       "puramente reattivo."));
}

QString GeneratorResistanceDescription()
{
    return QStringLiteral("La resistenza del generatore reale in ohm: con Rg l'amplificatore "
                          "con adattamento coniugato simultaneo; vuoto, il generatore puramente "
                          "reattivo della ricerca.");
}
