// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmplifierTexts.h"

#include "GainName.h"
#include "NumberFormat.h"
#include "ResultFormat.h"

#include <cmath>

QString AmplifierHeadingText()
{
    return QStringLiteral(
        "Generatore reale E con Rg: adattamento coniugato simultaneo, con una rete a L senza "
        "perdite da Rg a ZS alla porta 1 e una dal carico R0 a ZL alla porta 2. È un altro "
        "problema dal generatore puramente reattivo della ricerca (Rg vuoto), e il Pmax della "
        "finestra qui non vale.");
}

QString StabilityVerdictText(const Stability& stability)
{
    return stability.unconditionallyStable ? QStringLiteral("incondizionatamente stabile (μ > 1)")
                                           : QStringLiteral("potenzialmente instabile (μ ≤ 1)");
}

QString MaximumGainText(const MaximumGain& gain)
{
    const QString name = GainName(gain.kind);
    if (std::isfinite(gain.decibels))
        return QStringLiteral("%1 = %2").arg(name, FormatDecibels(gain.ratio));
    if (gain.ratio > 0.0)
        return QStringLiteral("%1 = ∞ (S12 = 0)").arg(name);
    return QStringLiteral("%1 = 0 (S21 = 0)").arg(name);
}

QString MaximumGainExact(const MaximumGain& gain)
{
    const QString name = GainName(gain.kind);
    if (!std::isfinite(gain.decibels))
        return MaximumGainText(gain);
    return QStringLiteral("%1 = %2 = %3 dB")
        .arg(name, ShortestRoundTrip(gain.ratio), ShortestRoundTrip(gain.decibels));
}

QString FactorExact(double value)
{
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("infinito") : QStringLiteral("meno infinito");
    if (std::isnan(value))
        return {};
    return ShortestRoundTrip(value);
}

QString AmplifierNoPartsReason(const AmplifierDesign& design)
{
    switch (design.verdict) {
    case AmplifierVerdict::UnconditionallyStable:
        return {};
    case AmplifierVerdict::PotentiallyUnstable:
        return QStringLiteral("Nessun adattamento coniugato simultaneo: il quadripolo è "
                              "potenzialmente instabile (μ ≤ 1): non ci sono reti da realizzare "
                              "con i componenti. Il guadagno massimo stabile è %1.")
            .arg(MaximumGainText(design.gain));
    case AmplifierVerdict::NoScattering:
        return QStringLiteral("Nessun adattamento coniugato simultaneo: il quadripolo non ha "
                              "parametri S a R0, perché (z11 + R0)·(z22 + R0) = z12·z21.");
    case AmplifierVerdict::OutOfRange:
    case AmplifierVerdict::BadFrequency:
    case AmplifierVerdict::BadReference:
    case AmplifierVerdict::BadGeneratorResistance:
        break;
    }
    return QStringLiteral("Adattamento coniugato simultaneo non calcolabile: i valori in gioco "
                          "escono dal campo dei numeri in virgola mobile.");
}
