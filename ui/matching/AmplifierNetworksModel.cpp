// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmplifierNetworksModel.h"

#include "MatchingTableModel.h"
#include "NumberFormat.h"
#include "ResultFormat.h"

std::pair<AmplifierElement, AmplifierElement> AmplifierElements(const AmplifierNetworkRow& row)
{
    const AmplifierElement series{row.network.series, row.roundedSeries, true};
    const AmplifierElement shunt{row.network.shunt, row.roundedShunt, false};
    if (row.network.orientation == NetworkOrientation::SeriesFirst)
        return {series, shunt};
    return {shunt, series};
}

QString AmplifierOrientationText(NetworkOrientation orientation, AmplifierNetworksModel::Side side)
{
    if (orientation != NetworkOrientation::Direct)
        return OrientationText(orientation);
    return side == AmplifierNetworksModel::Side::Input ? QStringLiteral("nessuna rete: ZS = Rg")
                                                       : QStringLiteral("nessuna rete: ZL = R0");
}

AmplifierNetworksModel::AmplifierNetworksModel(Side side, QObject* parent)
    : QAbstractTableModel(parent), m_side(side)
{
}

void AmplifierNetworksModel::setRows(const std::vector<AmplifierNetworkRow>& rows,
                                     std::optional<PreferredSeries> series)
{
    beginResetModel();
    m_rows = rows;
    m_series = series;
    endResetModel();
}

void AmplifierNetworksModel::clear()
{
    setRows({}, std::nullopt);
}

int AmplifierNetworksModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int AmplifierNetworksModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString AmplifierNetworksModel::text(const AmplifierNetworkRow& row, int column) const
{
    // "induttore in parallelo:\n10,29 nH", and with a series "→ 10 nH".
    const auto element = [&](const AmplifierElement& e) {
        return ElementCellText({e.exact, e.series}, e.rounded, m_series)
            .replace(QStringLiteral(": "), QStringLiteral(":\n"));
    };
    const auto [first, second] = AmplifierElements(row);
    switch (column) {
    case Orientation:
        return AmplifierOrientationText(row.network.orientation, m_side);
    case FirstElement:
        return element(first);
    case SecondElement:
        return element(second);
    case Q:
        return FormatPlain(row.network.q);
    default:
        break;
    }
    return {};
}

QString AmplifierNetworksModel::exact(const AmplifierNetworkRow& row, int column) const
{
    const auto element = [&](const AmplifierElement& e) {
        return ElementCellExact({e.exact, e.series}, e.rounded, m_series);
    };
    const auto [first, second] = AmplifierElements(row);
    switch (column) {
    case FirstElement:
        return element(first);
    case SecondElement:
        return element(second);
    case Q:
        return ShortestRoundTrip(row.network.q);
    default:
        break;
    }
    return {};
}

QVariant AmplifierNetworksModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const AmplifierNetworkRow& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return text(row, index.column());
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        const QString figure = exact(row, index.column());
        return figure.isEmpty() ? QVariant() : QVariant(figure);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue((index.column() == Q ? Qt::AlignRight : Qt::AlignLeft) |
                                   Qt::AlignVCenter);
    default:
        break;
    }
    return {};
}

QVariant AmplifierNetworksModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Orientation:
        return m_side == Side::Input ? QStringLiteral("Dalla porta 1")
                                     : QStringLiteral("Dalla porta 2");
    case FirstElement:
        return QStringLiteral("Primo elemento");
    case SecondElement:
        return QStringLiteral("Secondo elemento");
    case Q:
        return QStringLiteral("Q");
    default:
        break;
    }
    return {};
}
