// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CsvExport.h"
#include "SweepPlot.h"

#include <QPointer>
#include <QWidget>

#include <functional>

struct CircuitState;
struct ScannedColumns;
class ImageActions;
class MessageBox;
class QAction;
class QChart;
class QChartView;
class QLabel;
class SweepChartWindow;
class WorkRunner;

// The last successful search as a plot of P against Im(Ze), with the exact
// optimum and a readout under it. Its context menu copies or saves the
// image, exports the samples and opens the chart in a window of its own.
class SweepChart final : public QWidget
{
    Q_OBJECT

public:
    // The export runs on runner, the window's one runner of long work.
    SweepChart(const CircuitState& state, MessageBox& box, WorkRunner& runner,
               QWidget* parent = nullptr);

    // Draws the search the state now holds, which must have succeeded. The
    // columns its scan found are drawn when they were found for about the
    // plot's width; otherwise the powers are read again.
    void showSweep(const ScannedColumns* scanned = nullptr);
    // The columns the next drawing wants: the plot's width in pixels.
    int plotColumns() const;
    // The plot's width in a chart of that width not yet laid out.
    static int estimatedPlotColumns(int chartWidth);
    // The arrays no longer hold the drawn search: the export is withdrawn
    // until the next showSweep, the plot stays.
    void forgetSamples();

    const SweepPlot& plot() const { return m_plot; }
    QString readout() const;

    // Test seams: where "Salva immagine…" and "Esporta campioni (CSV)…" write.
    void setImageFileChooser(std::function<QString(QWidget*)> choose);
    void setCsvFileChooser(std::function<QString(QWidget*)> choose);
    // Test seam: how the export writes; an empty one restores WriteSamplesCsv.
    void setCsvWriter(CsvWriter write);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private slots:
    void onExportSamplesTriggered();
    void onOpenWindowTriggered();

private:
    QImage image() const;

    const CircuitState& m_state;
    MessageBox& m_box;
    WorkRunner& m_runner;
    SweepPlot m_plot;
    QChart* m_chart;
    QChartView* m_view;
    QLabel* m_readout;
    ImageActions* m_imageActions;
    QAction* m_exportSamples;
    QAction* m_openWindow;
    QPointer<SweepChartWindow> m_window;
    std::function<QString(QWidget*)> m_chooseCsvFile;
    CsvWriter m_writeCsv;
};
