#pragma once

#include "SweepPlot.h"

#include <QPointer>
#include <QWidget>

#include <functional>

struct CircuitState;
class MessageBox;
class QAction;
class QChart;
class QChartView;
class QLabel;
class SweepChartWindow;

// The last successful search as a plot of P against Im(Ze), with the exact
// optimum and a readout under it. Its context menu copies or saves the
// image, exports the samples and opens the chart in a window of its own.
class SweepChart final : public QWidget
{
    Q_OBJECT

public:
    SweepChart(const CircuitState& state, MessageBox& box, QWidget* parent = nullptr);

    // Draws the search the state now holds, which must have succeeded.
    void showSweep();
    // The arrays no longer hold the drawn search: the export is withdrawn
    // until the next showSweep, the plot stays.
    void forgetSamples();

    const SweepPlot& plot() const { return m_plot; }
    QString readout() const;

    // Test seams: where "Salva immagine…" and "Esporta campioni (CSV)…" write.
    void setImageFileChooser(std::function<QString(QWidget*)> choose);
    void setCsvFileChooser(std::function<QString(QWidget*)> choose);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private slots:
    void onCopyImageTriggered();
    void onSaveImageTriggered();
    void onExportSamplesTriggered();
    void onOpenWindowTriggered();

private:
    QImage image() const;

    const CircuitState& m_state;
    MessageBox& m_box;
    SweepPlot m_plot;
    QChart* m_chart;
    QChartView* m_view;
    QLabel* m_readout;
    QAction* m_copyImage;
    QAction* m_saveImage;
    QAction* m_exportSamples;
    QAction* m_openWindow;
    QPointer<SweepChartWindow> m_window;
    std::function<QString(QWidget*)> m_chooseImageFile;
    std::function<QString(QWidget*)> m_chooseCsvFile;
};
