// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignEvaluation.h"
#include "MatchingCommand.h"
#include "MessageBox.h"
#include "TwoPort.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

class AmplifierPanel;
class MatchingPowerPlot;
class MatchingTableModel;
class PartsInputs;
class SmithChart;
struct DesignTwoPort;
struct FieldReading;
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
// a SPICE netlist. With "Rg [Ω]" set, the generator is a real one, E
// behind Rg, and the amplifier panel stands in place of the values and the
// table: the simultaneous conjugate match, both networks, and a second
// Smith chart on Rg.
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
    // With Rg: the amplifier's values and networks, and its chart on Rg.
    const AmplifierPanel* amplifierPanel() const { return m_panel; }
    SmithChart* sourceSmithChart() const { return m_sourceSmith; }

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
    std::optional<PreferredSeries> chosenSeries() const;
    void setAmplifierShown(bool shown);
    void recomputeAmplifier(const DesignTwoPort& at, const FieldReading& r0,
                            const FieldReading& rg);
    QString valuesName() const;

    TwoPort m_twoPort;
    std::optional<MatchingSource> m_source;
    ModalMessageBox m_ownBox;
    MessageBox* m_box;
    std::function<QString(QWidget*)> m_chooseNetlistFile;

    QString m_sourceText; // where the shown z come from
    QString m_frequencyDescription;

    QLabel* m_heading = nullptr;
    QLabel* m_sourceLine = nullptr;
    QLineEdit* m_frequency = nullptr;
    QLineEdit* m_r0 = nullptr;
    QLineEdit* m_rg = nullptr;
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
    // The reactive generator's values and table, hidden with Rg set.
    QList<QWidget*> m_reactiveView;
    AmplifierPanel* m_panel = nullptr;
    SmithChart* m_sourceSmith = nullptr;
    QLabel* m_loadChartCaption = nullptr;
    QLabel* m_sourceChartCaption = nullptr;
    bool m_amplifier = false;
};
