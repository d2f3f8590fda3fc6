#pragma once

#include "CircuitState.h"
#include "FormAccess.h"
#include "MessageBox.h"
#include "WorkRunner.h"
#include "SweepDecimation.h"

#include <QWidget>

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

    const CircuitState& state() const { return m_state; }
    // Where the search runs; tests slow its work down here.
    WorkRunner& workRunner() { return m_workRunner; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void onCommand1Clicked();
    void onCommand2Clicked();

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
};
