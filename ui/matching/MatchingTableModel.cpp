// SPDX-License-Identifier: GPL-3.0-or-later
#include "MatchingTableModel.h"

#include "MatchingFormat.h"
#include "NumberFormat.h"
#include "ResultFormat.h"
#include "SeriesName.h"

#include <cmath>

namespace {

const QString kNotWorkedOut = QStringLiteral("non calcolabile");

// "1,234 mW (−0,3 dB)", the ratio to Pmax where there is one.
QString powerWithRatio(double power, double pmax)
{
    if (pmax > 0.0)
        return QStringLiteral("%1 (%2)").arg(FormatSi(power, "W"), FormatDecibels(power / pmax));
    return FormatSi(power, "W");
}

} // namespace

std::pair<OrderedPart, OrderedPart> ElementsFromPort2(const PartSet& parts)
{
    const OrderedPart series{parts.series, true};
    const OrderedPart shunt{parts.shunt, false};
    if (parts.orientation == NetworkOrientation::SeriesFirst)
        return {series, shunt};
    return {shunt, series};
}

QString OrientationText(NetworkOrientation orientation)
{
    switch (orientation) {
    case NetworkOrientation::ShuntFirst:
        return QStringLiteral("parallelo, poi serie");
    case NetworkOrientation::SeriesFirst:
        return QStringLiteral("serie, poi parallelo");
    case NetworkOrientation::Direct:
        break;
    }
    return QStringLiteral("nessuna rete: ZL = R0");
}

QString NetworkKindText(const NetworkEvaluation& row)
{
    switch (row.kind) {
    case NetworkKind::Pi:
        return QStringLiteral("Pi: parallelo, serie, parallelo");
    case NetworkKind::T:
        return QStringLiteral("T: serie, parallelo, serie");
    case NetworkKind::L:
        break;
    }
    return OrientationText(row.network.orientation);
}

QString ElementText(const OrderedPart& element, int digits)
{
    if (element.part.kind == PartKind::None)
        return QStringLiteral("nessuno");
    const QString name =
        element.series ? SeriesPartName(element.part.kind) : ShuntPartName(element.part.kind);
    return name + QStringLiteral(": ") + PartValueText(element.part, digits);
}

QString ElementExact(const OrderedPart& element)
{
    if (element.part.kind == PartKind::None || !IsRealizable(element.part))
        return {};
    return ExactFigure(element.part.value, PartUnit(element.part.kind));
}

QString ElementCellText(const OrderedPart& exact, const std::optional<Part>& rounded,
                        std::optional<PreferredSeries> series)
{
    QString text = ElementText(exact, 4);
    if (series && rounded && exact.part.kind != PartKind::None && IsRealizable(exact.part)) {
        text += QStringLiteral(" → ");
        text += PartValueText(*rounded, SeriesDigits(*series));
    }
    return text;
}

QString ElementCellExact(const OrderedPart& exact, const std::optional<Part>& rounded,
                         std::optional<PreferredSeries> series)
{
    QString figure = ElementExact(exact);
    if (series && rounded && !figure.isEmpty()) {
        const QString roundedFigure = ElementExact({*rounded, exact.series});
        if (!roundedFigure.isEmpty())
            figure += QStringLiteral("; %1: %2").arg(SeriesName(series), roundedFigure);
    }
    return figure;
}

OrderedPart OrderedPartOf(const LadderElement& element)
{
    return {element.part, element.placement == Placement::Series};
}

QString BandText(const NetworkBand& band)
{
    const auto hz = [](double value) { return FormatSi(value, "Hz"); };
    if (band.lowerHz && band.upperHz)
        return QStringLiteral("%1 (%2 – %3)")
            .arg(hz(*band.widthHz()), hz(*band.lowerHz), hz(*band.upperHz));
    if (band.upperHz)
        return QStringLiteral("fino a %1").arg(hz(*band.upperHz));
    if (band.lowerHz)
        return QStringLiteral("da %1 in su").arg(hz(*band.lowerHz));
    return QStringLiteral("entro 1 dB a ogni frequenza");
}

QString BandExact(const NetworkBand& band)
{
    const auto hz = [](double value) { return ExactFigure(value, "Hz"); };
    if (band.lowerHz && band.upperHz)
        return QStringLiteral("larghezza %1; da %2 a %3")
            .arg(hz(*band.widthHz()), hz(*band.lowerHz), hz(*band.upperHz));
    if (band.upperHz)
        return QStringLiteral("nessun limite inferiore; limite superiore %1")
            .arg(hz(*band.upperHz));
    if (band.lowerHz)
        return QStringLiteral("limite inferiore %1; nessun limite superiore")
            .arg(hz(*band.lowerHz));
    return QStringLiteral("nessun limite: la potenza resta entro 1 dB a ogni frequenza");
}

MatchingTableModel::MatchingTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void MatchingTableModel::setEvaluation(const DesignEvaluation& evaluation)
{
    beginResetModel();
    m_evaluation = evaluation;
    const bool series = evaluation.series.has_value();
    const bool lossy = HasLosses(evaluation.quality);
    bool threeElements = false;
    for (const NetworkEvaluation& row : evaluation.networks)
        threeElements = threeElements || row.kind != NetworkKind::L;
    m_columns = {Orientation, FirstElement, SecondElement};
    if (threeElements)
        m_columns.push_back(ThirdElement);
    m_columns.push_back(Q);
    if (series || lossy)
        m_columns.insert(m_columns.end(), {RoundedPower, PowerRatio});
    if (series)
        m_columns.push_back(WorstPower);
    if (lossy)
        m_columns.push_back(Loss);
    if (series)
        m_columns.insert(m_columns.end(), {BestValues, BestPower, BestWorstPower});
    if (!evaluation.networks.empty())
        m_columns.push_back(Band);
    endResetModel();
}

void MatchingTableModel::clear()
{
    setEvaluation({});
}

MatchingTableModel::Column MatchingTableModel::column(int section) const
{
    if (section < 0 || static_cast<std::size_t>(section) >= m_columns.size())
        return ColumnCount;
    return m_columns[static_cast<std::size_t>(section)];
}

int MatchingTableModel::sectionOf(Column wanted) const
{
    for (std::size_t k = 0; k < m_columns.size(); ++k)
        if (m_columns[k] == wanted)
            return static_cast<int>(k);
    return -1;
}

int MatchingTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_evaluation.networks.size());
}

int MatchingTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

namespace {

// Element k of a ladder from port 2; none past its end.
OrderedPart elementOf(const PartNetwork& network, std::size_t k)
{
    if (k < network.ladder.size())
        return OrderedPartOf(network.ladder[k]);
    return {};
}

// The nearest value of a row's element k, where the row has a choice.
std::optional<Part> roundedOf(const NetworkEvaluation& row, std::size_t k)
{
    if (!row.choice)
        return std::nullopt;
    return elementOf(row.choice->nearest.parts, k).part;
}

// The best set's parts, the generator's first, each marked with "*" where
// it is not the nearest value: "Ze 6,2 nH*; 1,2 pF; 12 nH*".
QString bestValuesText(const PreferredChoice& choice, int digits)
{
    const auto value = [&](const Part& part, bool differs) {
        return PartValueText(part, digits, differs);
    };
    QStringList parts;
    const Part& generator = choice.best.parts.generator.part;
    if (generator.kind != PartKind::None)
        parts << QStringLiteral("Ze ") + value(generator, choice.generatorDiffers);
    for (std::size_t k = 0; k < choice.best.parts.ladder.size(); ++k) {
        const Part& part = choice.best.parts.ladder[k].part;
        if (part.kind != PartKind::None)
            parts << value(part, k < choice.elementDiffers.size() && choice.elementDiffers[k]);
    }
    return parts.join(QStringLiteral("; "));
}

QString bestValuesExact(const PreferredChoice& choice)
{
    const auto value = [](const Part& part, bool differs) {
        if (!IsRealizable(part))
            return QStringLiteral("non realizzabile");
        return ExactFigure(part.value, PartUnit(part.kind)) +
               (differs ? QStringLiteral(" (non il più vicino)")
                        : QStringLiteral(" (il più vicino)"));
    };
    QStringList parts;
    const Part& generator = choice.best.parts.generator.part;
    if (generator.kind != PartKind::None)
        parts << QStringLiteral("Ze: ") + value(generator, choice.generatorDiffers);
    for (std::size_t k = 0; k < choice.best.parts.ladder.size(); ++k) {
        const Part& part = choice.best.parts.ladder[k].part;
        if (part.kind != PartKind::None)
            parts << QStringLiteral("elemento %1: ").arg(k + 1) +
                         value(part, k < choice.elementDiffers.size() && choice.elementDiffers[k]);
    }
    return parts.join(QStringLiteral("; "));
}

bool anyDiffers(const PreferredChoice& choice)
{
    bool differs = choice.generatorDiffers;
    for (const bool element : choice.elementDiffers)
        differs = differs || element;
    return differs;
}

} // namespace

QString MatchingTableModel::text(const NetworkEvaluation& row, Column column) const
{
    const double pmax = m_evaluation.design.optimum.maxPower;
    const std::optional<PreferredSeries>& series = m_evaluation.series;
    const auto element = [&](std::size_t k) {
        return ElementCellText(elementOf(row.exactParts, k), roundedOf(row, k), series);
    };
    switch (column) {
    case Orientation:
        return NetworkKindText(row);
    case FirstElement:
        return element(0);
    case SecondElement:
        return element(1);
    case ThirdElement:
        return row.kind == NetworkKind::L ? QString() : element(2);
    case Q:
        return FormatPlain(row.q);
    case RoundedPower:
        return row.power ? FormatSi(*row.power, "W") : kNotWorkedOut;
    case PowerRatio:
        return row.power && pmax > 0.0 ? FormatDecibels(*row.power / pmax) : kNotWorkedOut;
    case WorstPower:
        return row.worstPower ? powerWithRatio(*row.worstPower, pmax) : kNotWorkedOut;
    case Loss:
        return row.power && row.idealPower ? FormatDecibels(*row.idealPower / *row.power)
                                           : kNotWorkedOut;
    case BestValues:
        if (!row.choice || !row.choice->best.realizable)
            return QStringLiteral("non realizzabile");
        return anyDiffers(*row.choice) ? bestValuesText(*row.choice, SeriesDigits(*series))
                                       : QStringLiteral("i più vicini");
    case BestPower:
        return row.choice && row.choice->best.power ? powerWithRatio(*row.choice->best.power, pmax)
                                                    : kNotWorkedOut;
    case BestWorstPower:
        return row.choice && row.choice->best.worstPower
                   ? powerWithRatio(*row.choice->best.worstPower, pmax)
                   : kNotWorkedOut;
    case Band:
        return row.band ? BandText(*row.band) : kNotWorkedOut;
    case ColumnCount:
        break;
    }
    return {};
}

QString MatchingTableModel::exact(const NetworkEvaluation& row, Column column) const
{
    const double pmax = m_evaluation.design.optimum.maxPower;
    const auto element = [&](std::size_t k) {
        return ElementCellExact(elementOf(row.exactParts, k), roundedOf(row, k),
                                m_evaluation.series);
    };
    // "3.2e-05 W; -0.31 dB", a power with its ratio to Pmax in dB.
    const auto powerFigure = [&](const std::optional<double>& power) {
        if (!power)
            return QString();
        QString figure = ExactFigure(*power, "W");
        if (pmax > 0.0)
            figure += QStringLiteral("; ") + ExactFigure(10.0 * std::log10(*power / pmax), "dB");
        return figure;
    };
    switch (column) {
    case FirstElement:
        return element(0);
    case SecondElement:
        return element(1);
    case ThirdElement:
        return row.kind == NetworkKind::L ? QString() : element(2);
    case Q:
        return ShortestRoundTrip(row.q);
    case RoundedPower:
        return row.power ? ExactFigure(*row.power, "W") : QString();
    case PowerRatio:
        return row.power && pmax > 0.0 ? ShortestRoundTrip(*row.power / pmax) : QString();
    case WorstPower:
        return row.worstPower ? ExactFigure(*row.worstPower, "W") : QString();
    case Loss:
        return row.power && row.idealPower
                   ? ExactFigure(10.0 * std::log10(*row.idealPower / *row.power), "dB")
                   : QString();
    case BestValues:
        return row.choice && row.choice->best.realizable ? bestValuesExact(*row.choice) : QString();
    case BestPower:
        return row.choice ? powerFigure(row.choice->best.power) : QString();
    case BestWorstPower:
        return row.choice ? powerFigure(row.choice->best.worstPower) : QString();
    case Band:
        return row.band ? BandExact(*row.band) : QString();
    case Orientation:
    case ColumnCount:
        break;
    }
    return {};
}

QVariant MatchingTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const NetworkEvaluation& row = m_evaluation.networks[static_cast<std::size_t>(index.row())];
    const Column shown = column(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return text(row, shown);
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        const QString figure = exact(row, shown);
        return figure.isEmpty() ? QVariant() : QVariant(figure);
    }
    case Qt::TextAlignmentRole: {
        const bool number = shown == Q || (shown >= RoundedPower && shown != BestValues);
        return QVariant::fromValue((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        break;
    }
    return {};
}

QString MatchingTableModel::header(Column column) const
{
    const QString series = SeriesName(m_evaluation.series);
    switch (column) {
    case Orientation:
        return QStringLiteral("Dalla porta 2");
    case FirstElement:
        return QStringLiteral("Primo elemento");
    case SecondElement:
        return QStringLiteral("Secondo elemento");
    case ThirdElement:
        return QStringLiteral("Terzo elemento");
    case Q:
        return QStringLiteral("Q");
    case RoundedPower:
        return QStringLiteral("P con i valori %1").arg(series);
    case PowerRatio:
        return QStringLiteral("P / Pmax");
    case WorstPower:
        return m_evaluation.series ? QStringLiteral("P peggiore (%1)")
                                         .arg(ToleranceText(SeriesTolerance(*m_evaluation.series)))
                                   : QString();
    case Loss:
        return QStringLiteral("Perdite [dB]");
    case BestValues:
        return QStringLiteral("Valori %1 migliori").arg(series);
    case BestPower:
        return QStringLiteral("P con i migliori");
    case BestWorstPower:
        return QStringLiteral("P peggiore (migliori)");
    case Band:
        return QStringLiteral("Banda a −1 dB");
    case ColumnCount:
        break;
    }
    return {};
}

QVariant MatchingTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column shown = column(section);
    if (role == Qt::DisplayRole)
        return header(shown);
    if (role != Qt::ToolTipRole && role != Qt::AccessibleDescriptionRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (shown) {
    case Loss:
        return QStringLiteral("Quanto meno potenza arriva a R0 con le perdite dei componenti che "
                              "con gli stessi componenti ideali");
    case BestValues:
        return QStringLiteral("Tra i due valori vicini di ogni componente, quelli che insieme "
                              "danno più potenza; * dove non è il valore più vicino");
    case BestWorstPower:
        return m_evaluation.series
                   ? QStringLiteral("La potenza più bassa con i valori migliori ai limiti delle "
                                    "tolleranze (%1)")
                         .arg(ToleranceText(SeriesTolerance(*m_evaluation.series)))
                   : QVariant();
    case Band:
        return QStringLiteral("Dove la potenza resta entro 1 dB dal suo valore a f, con i "
                              "parametri z del quadripolo fermi a f");
    default:
        break;
    }
    return {};
}
