// SPDX-License-Identifier: GPL-3.0-or-later
#include "PartsList.h"

#include "FrequencyFormat.h"
#include "MatchingFormat.h"
#include "MatchingTableModel.h"
#include "NumberFormat.h"

#include <QStringList>

namespace {

// ", in serie a 1,885 Ω" for a part with a loss.
QString resistanceText(const LadderElement& element)
{
    if (element.resistance == 0.0)
        return {};
    return QStringLiteral(", in serie a %1").arg(FormatSi(element.resistance, "Ω"));
}

bool marks(const DesignEvaluation& evaluation)
{
    return evaluation.series && evaluation.bestValues;
}

// After a part's exact value: with a series the chosen value and its loss,
// marked where it is not the nearest (" (E24: 6,2 nH*, in serie a 1,885 Ω)");
// without one, the loss alone (" (in serie a 1,885 Ω)").
QString chosenText(const DesignEvaluation& evaluation, const LadderElement& chosen, bool differs,
                   const QString& valuesName)
{
    if (evaluation.series)
        return QStringLiteral(" (%1: %2%3)")
            .arg(valuesName,
                 PartValueText(chosen.part, SeriesDigits(*evaluation.series),
                               marks(evaluation) && differs),
                 resistanceText(chosen));
    if (chosen.resistance != 0.0)
        return QStringLiteral(" (%1)").arg(resistanceText(chosen).mid(2));
    return {};
}

QString qualityText(const std::optional<double>& q)
{
    return q ? FormatPlain(*q) : QStringLiteral("ideali");
}

} // namespace

QString GeneratorText(const DesignEvaluation& evaluation, const NetworkEvaluation& row,
                      const QString& valuesName)
{
    const Part& exact = evaluation.design.generator;
    QString text = GeneratorPartName(exact.kind);
    if (exact.kind == PartKind::None)
        return text;
    if (!IsRealizable(exact))
        return text + QStringLiteral(": non realizzabile");
    text += QStringLiteral(": ") + FormatSi(exact.value, PartUnit(exact.kind), 4);
    return text + chosenText(evaluation, ChosenParts(evaluation, row).generator,
                             row.choice && row.choice->generatorDiffers, valuesName);
}

QString PartsListText(const DesignEvaluation& evaluation, const NetworkEvaluation& row,
                      const QString& valuesName, const std::optional<QString>& source)
{
    const MatchingDesign& design = evaluation.design;
    const PartNetwork& chosen = ChosenParts(evaluation, row);
    const QString frequency = FrequencyText(design.frequencyHz);
    QStringList lines;
    lines << QStringLiteral("Rete di adattamento a %1, R0 = %2 (valori %3)")
                 .arg(frequency, FormatSi(design.r0, "Ω"), valuesName);
    if (source)
        lines << QStringLiteral("Parametri z: %1").arg(*source);
    lines << QStringLiteral("Ottimo: X* = %1, ZL = %2, Pmax = %3")
                 .arg(FormatSi(design.optimum.reactance, "Ω"), FormatImpedance(design.load),
                      FormatSi(design.optimum.maxPower, "W"));
    lines << QStringLiteral("Generatore: %1").arg(GeneratorText(evaluation, row, valuesName));
    QString network = NetworkKindText(row);
    if (row.kind != NetworkKind::L)
        network += QStringLiteral(", Q = %1").arg(FormatPlain(row.q));
    lines << QStringLiteral("Rete dalla porta 2: %1").arg(network);
    int number = 1;
    for (std::size_t k = 0; k < row.exactParts.ladder.size(); ++k) {
        const OrderedPart exact = OrderedPartOf(row.exactParts.ladder[k]);
        if (exact.part.kind == PartKind::None)
            continue;
        const bool differs =
            row.choice && k < row.choice->elementDiffers.size() && row.choice->elementDiffers[k];
        lines << QStringLiteral("  %1. %2").arg(number++).arg(ElementText(exact, 4)) +
                     chosenText(evaluation, chosen.ladder[k], differs, valuesName);
    }
    lines << QStringLiteral("  R0 = %1").arg(FormatSi(design.r0, "Ω"));

    // The chosen parts' power: the best set's or the nearest one's, or the
    // exact parts' with their losses.
    std::optional<double> power = row.power;
    std::optional<double> worst = row.worstPower;
    std::optional<double> ideal = row.idealPower;
    if (evaluation.series && row.choice && evaluation.bestValues) {
        power = row.choice->best.power;
        worst = row.choice->best.worstPower;
        ideal = row.bestIdealPower;
    }
    const double pmax = design.optimum.maxPower;
    if ((evaluation.series || HasLosses(evaluation.quality)) && power) {
        QString line =
            QStringLiteral("P con i valori %1 a %2: %3 (%4)")
                .arg(valuesName, frequency, FormatSi(*power, "W"), FormatDecibels(*power / pmax));
        if (worst)
            line += QStringLiteral("; peggiore entro le tolleranze: %1").arg(FormatSi(*worst, "W"));
        lines << line;
    }
    if (evaluation.series)
        lines << (evaluation.bestValues
                      ? QStringLiteral("Valori %1 scelti: i migliori per la potenza; * dove non è "
                                       "il valore più vicino")
                            .arg(valuesName)
                      : QStringLiteral("Valori %1 scelti: i più vicini").arg(valuesName));
    if (HasLosses(evaluation.quality)) {
        lines << QStringLiteral("Componenti a %1: Q induttori %2, Q condensatori %3")
                     .arg(frequency, qualityText(evaluation.quality.inductor),
                          qualityText(evaluation.quality.capacitor));
        // The chosen parts' loss against themselves ideal.
        if (power && ideal)
            lines << QStringLiteral("Perdite: %1 rispetto agli stessi componenti ideali")
                         .arg(FormatDecibels(*ideal / *power));
    }
    if (row.band)
        lines << QStringLiteral("Banda a −1 dB: %1").arg(BandText(*row.band));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

NetlistNotes NetlistNotesOf(const DesignEvaluation& evaluation, const NetworkEvaluation& row,
                            const QString& source, const QString& valuesName)
{
    const MatchingDesign& design = evaluation.design;
    NetlistNotes notes;
    notes.source = source;
    notes.frequencyHz = design.frequencyHz;
    notes.r0 = design.r0;
    notes.reactance = design.optimum.reactance;
    notes.load = design.load;
    notes.maxPower = design.optimum.maxPower;
    notes.network = NetworkKindText(row);
    notes.values = valuesName;
    if (evaluation.series)
        notes.values += evaluation.bestValues ? QStringLiteral(", i migliori per la potenza")
                                              : QStringLiteral(", i più vicini");
    notes.networkQ = row.q;
    notes.inductorQ = evaluation.quality.inductor;
    notes.capacitorQ = evaluation.quality.capacitor;
    return notes;
}

QString ChosenPartsName(const DesignEvaluation& evaluation, const QString& valuesName, bool ideal)
{
    QString name = QStringLiteral("valori %1").arg(valuesName);
    if (evaluation.series)
        name += evaluation.bestValues ? QStringLiteral(" migliori") : QStringLiteral(" più vicini");
    if (HasLosses(evaluation.quality))
        name += ideal ? QStringLiteral(" senza perdite") : QStringLiteral(" e le perdite");
    return name;
}
