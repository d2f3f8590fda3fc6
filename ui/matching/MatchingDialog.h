// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignEvaluation.h"
#include "MatchingCommand.h"
#include "MessageBox.h"
#include "TwoPort.h"

#include <QDialog>

#include <functional>
#include <optional>

class MatchingPowerPlot;
class MatchingTableModel;
class PartsInputs;
class SmithChart;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTabWidget;

// "Rete di adattamento": the sweep's exact optimum turned into parts at a
// frequency. The inputs (the frequency, the load resistance R0 and the
// series of values; the parts' Q, the network's Q and the values chosen)
// are read as they change; a bad one is named in the dialog and no parts
// are shown. It shows X*, ZL, Pmax and K, the generator's element, a table
// of the L networks, and of the Pi and T ones of a Q (the first selected),
// with a file's frequencies the power over frequency of the selected row,
// the row's path on a Smith chart, and copies the parts or exports them as
// a SPICE netlist.
class MatchingDialog final : public QDialog
{
    Q_OBJECT

public:
    // twoPort holds E and the z as read from the window; source is set when
    // a file filled the z boxes.
    MatchingDialog(const TwoPort& twoPort, std::optional<MatchingSource> source,
                   QWidget* parent = nullptr);

    // Test seams: where export failures are told, and the save dialog.
    void setMessageBox(MessageBox* box);
    void setNetlistFileChooser(std::function<QString(QWidget*)> choose);

    const DesignEvaluation& evaluation() const;
    // The selected row of the table, if any.
    std::optional<std::size_t> selectedNetwork() const;
    // The parts the selected row's netlist and plot use, without their
    // losses, for an L network: with a series, the chosen preferred values
    // (the best set, or the nearest).
    std::optional<PartSet> selectedParts() const;
    // The same for any row, with the parts' losses.
    std::optional<PartNetwork> selectedLadder() const;
    // The text "Copia" puts on the clipboard; empty without parts.
    QString partsListText() const;
    const MatchingPowerPlot* powerPlot() const { return m_plot; }
    SmithChart* smithChart() const { return m_smith; }

private slots:
    void recompute();
    void onSelectionChanged();
    void onCopyClicked();
    void onExportClicked();

private:
    // The message under the inputs, tied to the field it is about, if any.
    void showMessage(const QString& message, QLineEdit* field);
    void showNoParts(const QString& message, QLineEdit* field);
    void fitTableWidth();
    void fitTableHeight();
    void setValue(QLabel* label, const QString& text, const QString& exact);
    std::optional<PreferredSeries> chosenSeries() const;
    QString valuesName() const;

    TwoPort m_twoPort;
    std::optional<MatchingSource> m_source;
    ModalMessageBox m_ownBox;
    MessageBox* m_box;
    std::function<QString(QWidget*)> m_chooseNetlistFile;

    QString m_sourceText; // where the shown z come from
    QString m_frequencyDescription;

    QLabel* m_sourceLine = nullptr;
    QLineEdit* m_frequency = nullptr;
    QLineEdit* m_r0 = nullptr;
    QComboBox* m_series = nullptr;
    PartsInputs* m_partsInputs = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_reactance = nullptr;
    QLabel* m_load = nullptr;
    QLabel* m_maxPower = nullptr;
    QLabel* m_rollettK = nullptr;
    QLabel* m_generator = nullptr;
    MatchingTableModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QTabWidget* m_views = nullptr;
    MatchingPowerPlot* m_plot = nullptr;
    SmithChart* m_smith = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_export = nullptr;
    bool m_hasParts = false;
};
