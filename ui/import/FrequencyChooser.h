// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FrequencyAnalysis.h"
#include "Scattering.h"

#include <QDialog>

#include <optional>
#include <vector>

class FrequencyPlot;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class SmithChart;
struct TouchstoneTwoPort;

// "Scegli la frequenza": one table row per frequency of a file (frequency,
// Rollett's K, X* and Pmax of the exact optimum, μ and MAG or MSG at port
// 2's reference, or why there is none), a plot of Pmax, K and μ against
// frequency that marks the selected row, and "Usa questa frequenza" /
// "Annulla". Rows without z cannot be chosen. It opens with the first
// frequency that has z selected; Return takes the selection, Esc cancels.
// Beside the plot, a "Carta di Smith" tab draws the optimal load ZL(f) =
// conj(Zout(X*)) where the optimum is finite and, when the file holds S,
// S11 and S22, each marked at the selected frequency, with the stability
// circles there and, for a file with noise data, Γopt and the noise circles
// at NFmin + 0.5, 1 and 2 dB. With noise data, the table gives NFmin and
// Γopt too.
class FrequencyChooser final : public QDialog
{
    Q_OBJECT

public:
    // rows must hold at least one frequency with z. e is the generator
    // voltage the optima were computed for; eFromBox false means the E box
    // was refused and e = 1 V was used, which the dialog says. file, when
    // given, is the file the rows come from, one point a row: the Smith
    // chart is normalized to its port 2 reference and draws its S11 and S22
    // (without it, to 50 Ω and only ZL). rows and file must outlive the
    // chooser: the Smith chart's curves are made from them when its tab is
    // first shown (10^6 frequencies' curves take a tenth of a second).
    FrequencyChooser(const std::vector<FrequencyAnalysis>& rows, double e, bool eFromBox,
                     const QString& fileName, const TouchstoneTwoPort* file = nullptr,
                     QWidget* parent = nullptr);

    // The row taken, after the dialog was accepted.
    std::optional<std::size_t> chosenRow() const;

    QTableView* table() const { return m_table; }
    const FrequencyPlot* plot() const { return m_plot; }
    QTabWidget* plotTabs() const { return m_tabs; }
    // The Smith chart, its curves made if they were not yet.
    SmithChart* smithChart();

private slots:
    void onSelectionChanged();
    void onUseClicked();

private:
    void markSmithChart(std::optional<std::size_t> row);
    // The row's S on the chart's reference, from the file; empty without one.
    std::optional<SMatrix> scatteringAt(std::size_t row) const;
    void fillSmithChart();

    const std::vector<FrequencyAnalysis>& m_rows;
    QTableView* m_table = nullptr;
    FrequencyPlot* m_plot = nullptr;
    QTabWidget* m_tabs = nullptr;
    SmithChart* m_smith = nullptr;
    const TouchstoneTwoPort* m_file = nullptr;
    bool m_smithFilled = false;
    QPushButton* m_use = nullptr;
    std::optional<std::size_t> m_chosen;
};
