#include "FaultMessages.h"

#include "ArithmeticFault.h"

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
