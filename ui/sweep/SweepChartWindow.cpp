// SPDX-License-Identifier: GPL-3.0-or-later
#include "SweepChartWindow.h"

#include "SweepChartContent.h"
#include "SweepPlot.h"

#include <QChart>
#include <QLegend>
#include <QMouseEvent>

SweepChartWindow::SweepChartWindow(QWidget* parent) : QChartView(new QChart, parent)
{
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing the main window still ends the program while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setObjectName(QStringLiteral("SweepChartWindow"));
    setWindowTitle(QStringLiteral("Potenza sul carico in funzione di Im(Ze)"));
    setAccessibleName(windowTitle());
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    resize(820, 560);
}

void SweepChartWindow::showPlot(const SweepPlot& plot)
{
    FillSweepChart(*chart(), plot, ChartScale::Large);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    chart()->setTitleFont(font);
    chart()->setTitle(plot.readout.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
    setAccessibleDescription(plot.readout);
}

void SweepChartWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        chart()->zoomReset();
        event->accept();
        return;
    }
    QChartView::mouseDoubleClickEvent(event);
}
