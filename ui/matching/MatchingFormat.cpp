// SPDX-License-Identifier: GPL-3.0-or-later
#include "MatchingFormat.h"

#include "NumberFormat.h"

QString DesignHeadingText(bool threeElementNetworks, bool lossyParts)
{
    QString text =
        QStringLiteral("L'ottimo con i componenti: Ze = jX* in serie al generatore, e "
                       "una rete %1 senza perdite che fa vedere ZL alla porta 2 a "
                       "partire dal carico R0.")
            .arg(threeElementNetworks ? QStringLiteral("a L, a Pi o a T") : QStringLiteral("a L"));
    // The networks are designed ideal; only their powers are the real parts'.
    if (lossyParts)
        text += QStringLiteral(" Le potenze tengono conto delle perdite dei componenti, dal loro "
                               "Q.");
    return text;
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
