// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FrequencyAnalysis.h"

#include <QAbstractTableModel>

#include <optional>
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
    // or MSG at port 2's reference), then, for a file with noise data,
    // NFmin and Γopt, and last the verdict, which takes the room left. The
    // values are the sections of a table without noise data; section()
    // tells where each column is in any table.
    enum Column : int {
        Frequency,
        RollettK,
        Reactance,
        MaxPower,
        Mu,
        MaximumGain,
        Verdict,
        MinimumNoise,
        OptimumSource,
    };

    // rows, and file when given, must outlive the model. The noise columns
    // come with a file that has noise data.
    explicit FrequencyTableModel(const std::vector<FrequencyAnalysis>& rows,
                                 const TouchstoneTwoPort* file = nullptr,
                                 QObject* parent = nullptr);

    // Where a column is; -1 for one the table does not have.
    int section(Column column) const;
    Column column(int section) const { return m_columns[static_cast<std::size_t>(section)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool hasZ(int row) const;

private:
    QString text(const FrequencyAnalysis& row, Column column) const;
    QString toolTip(const FrequencyAnalysis& row, Column column) const;
    std::optional<NoiseParameters> noiseAt(const FrequencyAnalysis& row) const;

    const std::vector<FrequencyAnalysis>& m_rows;
    const TouchstoneTwoPort* m_noiseFile = nullptr; // only with noise data
    std::vector<Column> m_columns;
    // The regional separator, read once rather than for every cell.
    std::string m_decimalPoint;
};
