// SPDX-License-Identifier: GPL-3.0-or-later
#include "MatchingTableModel.h"

#include "MatchingFormat.h"
#include "NumberFormat.h"
#include "ResultFormat.h"
#include "SeriesName.h"

namespace {

QString percent(double tolerance)
{
    QString value = FormatPlain(tolerance * 100.0);
    return QStringLiteral("±%1 %").arg(value);
}

const QString kNotWorkedOut = QStringLiteral("non calcolabile");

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

QString ElementText(const OrderedPart& element, int digits)
{
    if (element.part.kind == PartKind::None)
        return QStringLiteral("nessuno");
    const QString name =
        element.series ? SeriesPartName(element.part.kind) : ShuntPartName(element.part.kind);
    if (!IsRealizable(element.part))
        return name + QStringLiteral(": non realizzabile");
    return name + QStringLiteral(": ") +
           FormatSi(element.part.value, PartUnit(element.part.kind), digits);
}

QString ElementExact(const OrderedPart& element)
{
    if (element.part.kind == PartKind::None || !IsRealizable(element.part))
        return {};
    return ExactFigure(element.part.value, PartUnit(element.part.kind));
}

MatchingTableModel::MatchingTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void MatchingTableModel::setEvaluation(const DesignEvaluation& evaluation)
{
    beginResetModel();
    m_evaluation = evaluation;
    endResetModel();
}

void MatchingTableModel::clear()
{
    setEvaluation({});
}

int MatchingTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_evaluation.networks.size());
}

int MatchingTableModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_evaluation.series ? ColumnCount : RoundedPower;
}

QString MatchingTableModel::text(const NetworkEvaluation& row, int column) const
{
    const auto [first, second] = ElementsFromPort2(row.exact);
    const auto [roundedFirst, roundedSecond] = ElementsFromPort2(row.rounded);
    const double pmax = m_evaluation.design.optimum.maxPower;
    // "induttore in parallelo: 10,29 nH", and with a series "→ 10 nH".
    const auto element = [&](const OrderedPart& exact, const OrderedPart& rounded) {
        QString text = ElementText(exact, 4);
        if (m_evaluation.series && exact.part.kind != PartKind::None && IsRealizable(exact.part)) {
            text += QStringLiteral(" → ");
            text += IsRealizable(rounded.part)
                        ? FormatSi(rounded.part.value, PartUnit(rounded.part.kind),
                                   SeriesDigits(*m_evaluation.series))
                        : QStringLiteral("non realizzabile");
        }
        return text;
    };
    switch (column) {
    case Orientation:
        return OrientationText(row.network.orientation);
    case FirstElement:
        return element(first, roundedFirst);
    case SecondElement:
        return element(second, roundedSecond);
    case Q:
        return FormatPlain(row.network.q);
    case RoundedPower:
        return row.power ? FormatSi(*row.power, "W") : kNotWorkedOut;
    case PowerRatio:
        return row.power && pmax > 0.0 ? FormatDecibels(*row.power / pmax) : kNotWorkedOut;
    case WorstPower:
        if (!row.worstPower)
            return kNotWorkedOut;
        if (pmax > 0.0)
            return QStringLiteral("%1 (%2)").arg(FormatSi(*row.worstPower, "W"),
                                                 FormatDecibels(*row.worstPower / pmax));
        return FormatSi(*row.worstPower, "W");
    default:
        break;
    }
    return {};
}

QString MatchingTableModel::exact(const NetworkEvaluation& row, int column) const
{
    const auto [first, second] = ElementsFromPort2(row.exact);
    const auto [roundedFirst, roundedSecond] = ElementsFromPort2(row.rounded);
    const double pmax = m_evaluation.design.optimum.maxPower;
    const auto element = [&](const OrderedPart& exact, const OrderedPart& rounded) {
        QString figure = ElementExact(exact);
        const QString roundedFigure = ElementExact(rounded);
        if (m_evaluation.series && !figure.isEmpty() && !roundedFigure.isEmpty())
            figure +=
                QStringLiteral("; %1: %2").arg(SeriesName(m_evaluation.series), roundedFigure);
        return figure;
    };
    switch (column) {
    case FirstElement:
        return element(first, roundedFirst);
    case SecondElement:
        return element(second, roundedSecond);
    case Q:
        return ShortestRoundTrip(row.network.q);
    case RoundedPower:
        return row.power ? ExactFigure(*row.power, "W") : QString();
    case PowerRatio:
        return row.power && pmax > 0.0 ? ShortestRoundTrip(*row.power / pmax) : QString();
    case WorstPower:
        return row.worstPower ? ExactFigure(*row.worstPower, "W") : QString();
    default:
        break;
    }
    return {};
}

QVariant MatchingTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const NetworkEvaluation& row = m_evaluation.networks[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return text(row, index.column());
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        const QString figure = exact(row, index.column());
        return figure.isEmpty() ? QVariant() : QVariant(figure);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue((index.column() == Q || index.column() >= RoundedPower
                                        ? Qt::AlignRight
                                        : Qt::AlignLeft) |
                                   Qt::AlignVCenter);
    default:
        break;
    }
    return {};
}

QVariant MatchingTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString series = SeriesName(m_evaluation.series);
    switch (section) {
    case Orientation:
        return QStringLiteral("Dalla porta 2");
    case FirstElement:
        return QStringLiteral("Primo elemento");
    case SecondElement:
        return QStringLiteral("Secondo elemento");
    case Q:
        return QStringLiteral("Q");
    case RoundedPower:
        return QStringLiteral("P con i valori %1").arg(series);
    case PowerRatio:
        return QStringLiteral("P / Pmax");
    case WorstPower:
        return m_evaluation.series ? QStringLiteral("P peggiore (%1)")
                                         .arg(percent(SeriesTolerance(*m_evaluation.series)))
                                   : QString();
    default:
        break;
    }
    return {};
}
