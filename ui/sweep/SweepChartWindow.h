// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

struct SweepPlot;
class QChart;
class QChartView;
class QTabWidget;
class SmithChart;

// The sweep chart on its own, resizable: a rubber band zooms in, a double
// click shows the whole sweep again. A second tab, "Carta di Smith", draws
// Zout(X) over the sweep and the loads at the chosen sample and at X*.
class SweepChartWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit SweepChartWindow(QWidget* parent = nullptr);

    // Shows the plot, zoomed out, and its Smith chart.
    void showPlot(const SweepPlot& plot);

    QTabWidget* tabs() const { return m_tabs; }
    QChartView* chartView() const { return m_view; }
    QChart* chart() const;
    SmithChart* smithChart() const { return m_smith; }

private:
    QTabWidget* m_tabs;
    QChartView* m_view;
    SmithChart* m_smith;
};
