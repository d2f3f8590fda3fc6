// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AmplifierEvaluation.h"

#include <QAbstractTableModel>

// One side's networks of the amplifier, a row each: the orientation seen
// from its port (1 for the input networks, from Rg to ZS; 2 for the load's,
// from R0 to ZL), the two elements in that order with their values and,
// with a series of preferred values, each element's rounded value beside its
// own, two lines a cell ("induttore in parallelo:\n10,29 nH → 10 nH"), and
// Q. Each cell's exact figure is its tooltip and its accessible
// description. The powers belong to a pair of networks, not to one row:
// the panel shows them.
class AmplifierNetworksModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column : int { Orientation, FirstElement, SecondElement, Q, ColumnCount };
    enum class Side : std::uint8_t { Input, Load };

    explicit AmplifierNetworksModel(Side side, QObject* parent = nullptr);

    void setRows(const std::vector<AmplifierNetworkRow>& rows,
                 std::optional<PreferredSeries> series);
    void clear();
    const std::vector<AmplifierNetworkRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString text(const AmplifierNetworkRow& row, int column) const;
    QString exact(const AmplifierNetworkRow& row, int column) const;

    Side m_side;
    std::vector<AmplifierNetworkRow> m_rows;
    std::optional<PreferredSeries> m_series;
};

// The two elements of an amplifier's network in the order seen from its
// port, exact and rounded: the shunt one first for ShuntFirst.
struct AmplifierElement
{
    Part exact;
    Part rounded;
    bool series = false;
};
std::pair<AmplifierElement, AmplifierElement> AmplifierElements(const AmplifierNetworkRow& row);

// "parallelo, poi serie", "serie, poi parallelo", and for no network
// "nessuna rete: ZS = Rg" or "nessuna rete: ZL = R0".
QString AmplifierOrientationText(NetworkOrientation orientation, AmplifierNetworksModel::Side side);
