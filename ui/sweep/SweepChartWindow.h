// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChartView>

struct SweepPlot;

// The sweep chart on its own, resizable: a rubber band zooms in, a double
// click shows the whole sweep again.
class SweepChartWindow final : public QChartView
{
    Q_OBJECT

public:
    explicit SweepChartWindow(QWidget* parent = nullptr);

    // Shows the plot, zoomed out.
    void showPlot(const SweepPlot& plot);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
