// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FrequencyAnalysis.h"

#include <QAbstractTableModel>

#include <string>
#include <vector>

// The chooser's table: a row per frequency of the file, its texts made when
// the view asks for them (files hold up to some 10^5 frequencies). Rows
// without z are neither enabled nor selectable, so views grey them and
// their keyboard moves pass them by.
class FrequencyTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The columns in order: the optimum's, then the amplifier's (μ and MAG
    // or MSG at port 2's reference), then the verdict, which takes the room
    // left.
    enum Column : int {
        Frequency,
        RollettK,
        Reactance,
        MaxPower,
        Mu,
        MaximumGain,
        Verdict,
        ColumnCount
    };

    // rows must outlive the model.
    explicit FrequencyTableModel(const std::vector<FrequencyAnalysis>& rows,
                                 QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool hasZ(int row) const;

private:
    QString text(const FrequencyAnalysis& row, int column) const;
    QString toolTip(const FrequencyAnalysis& row, int column) const;

    const std::vector<FrequencyAnalysis>& m_rows;
    // The regional separator, read once rather than for every cell.
    std::string m_decimalPoint;
};
