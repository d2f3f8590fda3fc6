// SPDX-License-Identifier: GPL-3.0-or-later
#include "MatchingFormat.h"

#include "NumberFormat.h"

QString SeriesPartName(PartKind kind)
{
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

QString PartValueText(const Part& part, int digits, bool marked)
{
    if (!IsRealizable(part))
        return QStringLiteral("non realizzabile");
    return FormatSi(part.value, PartUnit(part.kind), digits) +
           (marked ? QStringLiteral("*") : QString());
}

QString ToleranceText(double tolerance)
{
    return QStringLiteral("±%1 %").arg(FormatPlain(tolerance * 100.0));
}
