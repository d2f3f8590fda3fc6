// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CircuitState.h"
#include "FormAccess.h"
#include "ImportCommand.h"
#include "ImportedTwoPort.h"
#include "MatchingCommand.h"
#include "MessageBox.h"
#include "WorkRunner.h"
#include "SweepDecimation.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class SweepChart;

// The program's only window: a fixed layout of the schematic, fifteen
// input boxes, thirteen result labels and the two command buttons.
class Form1 : public QWidget, public FormAccess
{
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);

    QString boxText(std::string_view control) const override;
    QString caption(std::string_view label) const override;
    void setCaption(std::string_view label, const QString& caption) override;
    void setResultToolTip(std::string_view label, const QString& toolTip) override;
    void showSweep(const CircuitState& state) override;
    void setBoxText(std::string_view control, const QString& text) override;
    void setZSource(const QString& text) override;

    // Opens a two-port file into the z boxes: with a frequency (as typed
    // after --frequency) at once, otherwise through the chooser. Problems
    // are shown in the window's message box.
    void openFile(const QString& path, const std::optional<QString>& frequency = std::nullopt);
    // Test seam: what "Apri file Touchstone" asks for; empty for a cancel.
    void setOpenFileChooser(std::function<QString(QWidget*)> choose);
    // Test seam: how files are read; an empty one restores ReadTouchstoneFile.
    void setTouchstoneReader(TouchstoneReader read);
    // The file the z boxes came from while the source label says so.
    std::optional<MatchingSource> matchingSource() const;

    const CircuitState& state() const { return m_state; }
    // Where long work runs (the search, a file read, an export); tests slow
    // the search down here.
    WorkRunner& workRunner() { return m_workRunner; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void onCommand1Clicked();
    void onCommand2Clicked();
    void onOpenFileTriggered();
    void onMatchingTriggered();
    void onZBoxEdited();

private:
    QLineEdit* box(std::string_view name) const;
    QLabel* label(std::string_view name) const;

    CircuitState m_state;
    ModalMessageBox m_messageBox;
    // What the scan finds for the plot, so the powers are read once.
    ScannedColumns m_scannedColumns;
    // After the state: it writes the state, so it goes first.
    WorkRunner m_workRunner;
    // Made at the first search that succeeds: until then the window holds
    // only its fixed controls.
    SweepChart* m_sweepChart = nullptr;
    QLabel* m_zSource = nullptr;
    // Kept with the source label, and dropped with it.
    std::shared_ptr<const ImportedTwoPort> m_imported;
    std::function<QString(QWidget*)> m_chooseOpenFile;
    TouchstoneReader m_readTouchstone;
};
