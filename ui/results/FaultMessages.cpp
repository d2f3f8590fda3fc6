// SPDX-License-Identifier: GPL-3.0-or-later
#include "FaultMessages.h"

#include "ArithmeticFault.h"
#include "NumberFormat.h"
#include "ResultFormat.h"

#include <cmath>

QString AnalysisFaultMessage(const ArithmeticFault& fault)
{
    if (fault.kind() == FaultKind::ZeroDivisor) {
        switch (fault.divisor()) {
        case FaultDivisor::ZLPlusZ22:
            return QStringLiteral("Impossibile calcolare: ZL + z22 è nullo.");
        case FaultDivisor::ZePlusZ11:
            return QStringLiteral("Impossibile calcolare: Ze + z11 è nullo.");
        case FaultDivisor::ZePlusZi:
            return QStringLiteral("Impossibile calcolare: Ze + Zi è nullo.");
        case FaultDivisor::LoadCurrentDivisor:
            return QStringLiteral("Impossibile calcolare: (z22 + ZL)(Ze + Zi) è nullo.");
        default:
            break;
        }
    }
    return QStringLiteral(
        "Impossibile calcolare: un valore intermedio supera il massimo numero rappresentabile.");
}

QString SampleCountRangeMessage()
{
    return QStringLiteral(
        "Il numero dei campioni N deve essere un numero intero da 1 a 2147483646.");
}

QString ExplorationCoefficientRangeMessage()
{
    return QStringLiteral(
        "Il coefficiente di esplorazione k deve essere un numero intero da -32768 a 32767.");
}

QString SampleMemoryMessage(std::int32_t n, std::uint64_t needed, std::uint64_t available)
{
    return QStringLiteral("Memoria insufficiente: N = %1 richiede %2 per i campioni, ma ne sono "
                          "disponibili %3.")
        .arg(n)
        .arg(MemorySizeText(needed), MemorySizeText(available));
}

QString SampleAllocationMessage(std::int32_t n, std::uint64_t needed)
{
    return QStringLiteral("Memoria insufficiente: N = %1 richiede %2 per i campioni, che il "
                          "sistema non ha potuto assegnare.")
        .arg(n)
        .arg(MemorySizeText(needed));
}

QString SearchFaultMessage(const ArithmeticFault& fault, double imZe)
{
    QString cause = QStringLiteral("un valore intermedio supera il massimo numero rappresentabile");
    if (fault.kind() == FaultKind::ZeroDivisor) {
        switch (fault.divisor()) {
        case FaultDivisor::HalfSampleCount:
            cause = QStringLiteral("il numero dei campioni N è nullo");
            break;
        case FaultDivisor::Z11PlusZe:
            cause = QStringLiteral("z11 + Ze è nullo");
            break;
        case FaultDivisor::Z22PlusZL:
            cause = QStringLiteral("z22 + ZL è nullo");
            break;
        case FaultDivisor::ZiPlusZe:
            cause = QStringLiteral("Zi + Ze è nullo");
            break;
        default:
            break;
        }
    }
    // A fault while forming X leaves no Im(Ze) of this sample to show.
    if (fault.divisor() == FaultDivisor::HalfSampleCount || !std::isfinite(imZe))
        return QStringLiteral("Impossibile calcolare al campione %1: %2.")
            .arg(fault.sample())
            .arg(cause);
    return QStringLiteral("Impossibile calcolare al campione %1 (Im(Ze) = %2): %3.")
        .arg(fault.sample())
        .arg(ShortestRoundTrip(imZe), cause);
}
