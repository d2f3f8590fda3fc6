// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptimumTexts.h"

QString NoFiniteOptimumReason(OptimumVerdict verdict)
{
    switch (verdict) {
    case OptimumVerdict::Bounded:
        return {};
    case OptimumVerdict::PotentiallyUnstable:
        return QStringLiteral(
            "Nessun massimo finito: il quadripolo è potenzialmente instabile (K ≤ 1)");
    case OptimumVerdict::NonPositiveR11:
        return QStringLiteral(
            "Nessun massimo finito: la parte reale di z11 non è positiva (Re(z11) ≤ 0)");
    case OptimumVerdict::NonPositiveR22:
        return QStringLiteral(
            "Nessun massimo finito: la parte reale di z22 non è positiva (Re(z22) ≤ 0)");
    case OptimumVerdict::OutOfRange:
        break;
    }
    return OptimumOutOfRangeText();
}

QString OptimumOutOfRangeText()
{
    return QStringLiteral("Ottimo esatto non calcolabile: i valori in gioco escono dal campo "
                          "dei numeri in virgola mobile.");
}
