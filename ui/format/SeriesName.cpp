// SPDX-License-Identifier: GPL-3.0-or-later
#include "SeriesName.h"

QString SeriesName(std::optional<PreferredSeries> series)
{
    if (!series)
        return QStringLiteral("esatti");
    switch (*series) {
    case PreferredSeries::E6:
        return QStringLiteral("E6");
    case PreferredSeries::E12:
        return QStringLiteral("E12");
    case PreferredSeries::E24:
        return QStringLiteral("E24");
    case PreferredSeries::E48:
        return QStringLiteral("E48");
    case PreferredSeries::E96:
        return QStringLiteral("E96");
    case PreferredSeries::E192:
        return QStringLiteral("E192");
    }
    return {};
}
