// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FrequencyAnalysis.h"

#include <QDialog>

#include <optional>
#include <vector>

class FrequencyPlot;
class QLabel;
class QPushButton;
class QTableView;

// "Scegli la frequenza": one table row per frequency of a file (frequency,
// Rollett's K, X* and Pmax of the exact optimum, or why there is none),
// a plot of Pmax and K against frequency that marks the selected row, and
// "Usa questa frequenza" / "Annulla". Rows without z cannot be chosen. It
// opens with the first frequency that has z selected; Return takes the
// selection, Esc cancels.
class FrequencyChooser final : public QDialog
{
    Q_OBJECT

public:
    // rows must hold at least one frequency with z. e is the generator
    // voltage the optima were computed for; eFromBox false means the E box
    // was refused and e = 1 V was used, which the dialog says.
    FrequencyChooser(const std::vector<FrequencyAnalysis>& rows, double e, bool eFromBox,
                     const QString& fileName, QWidget* parent = nullptr);

    // The row taken, after the dialog was accepted.
    std::optional<std::size_t> chosenRow() const;

    QTableView* table() const { return m_table; }
    const FrequencyPlot* plot() const { return m_plot; }

private slots:
    void onSelectionChanged();
    void onUseClicked();

private:
    const std::vector<FrequencyAnalysis>& m_rows;
    QTableView* m_table = nullptr;
    FrequencyPlot* m_plot = nullptr;
    QPushButton* m_use = nullptr;
    std::optional<std::size_t> m_chosen;
};
