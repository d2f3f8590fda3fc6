// SPDX-License-Identifier: GPL-3.0-or-later
#include "SweepChartWindow.h"

#include "SmithChart.h"
#include "SweepChartContent.h"
#include "SweepPlot.h"
#include "SweepSmithContent.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QMouseEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A double click shows the whole sweep again.
class ZoomingChartView final : public QChartView
{
public:
    // The QChart starts without a parent. QChartView takes ownership of a chart given to it, so
    // nothing here has to delete it.
    explicit ZoomingChartView(QWidget* parent) : QChartView(new QChart, parent) {}

protected:
    // A left double click ends here, accepted, and the base class never sees it. Other buttons
    // keep QChartView's own handling.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            chart()->zoomReset();
            event->accept();
            return;
        }
        QChartView::mouseDoubleClickEvent(event);
    }
};

} // namespace

SweepChartWindow::SweepChartWindow(QWidget* parent)
    : QWidget(parent), m_tabs(new QTabWidget(this)), m_view(new ZoomingChartView(this)),
      m_smith(new SmithChart(this))
{
    // A QWidget with a parent would be drawn inside it. This flag makes it a window of its own,
    // still deleted together with the parent.
    setWindowFlag(Qt::Window);
    // Closing deletes the object, so a caller that keeps a pointer to it needs a guarded one, such
    // as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing the main window still ends the program while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setObjectName(QStringLiteral("SweepChartWindow"));
    setWindowTitle(QStringLiteral("Potenza sul carico in funzione di Im(Ze)"));
    setAccessibleName(windowTitle());
    m_view->setObjectName(QStringLiteral("SweepChartWindowView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setRubberBand(QChartView::RectangleRubberBand);
    m_view->chart()->legend()->setAlignment(Qt::AlignBottom);
    m_smith->setObjectName(QStringLiteral("SweepSmithChart"));

    m_tabs->setObjectName(QStringLiteral("SweepChartTabs"));
    m_tabs->setDocumentMode(true);
    // The tab widget takes over as parent of each page; the window stays its owner only through
    // m_tabs.
    m_tabs->addTab(m_view, QStringLiteral("Potenza sul carico"));
    m_tabs->addTab(m_smith, QStringLiteral("Carta di Smith"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    resize(820, 560);
}

QChart* SweepChartWindow::chart() const
{
    return m_view->chart();
}

void SweepChartWindow::showPlot(const SweepPlot& plot)
{
    FillSweepChart(*chart(), plot, ChartScale::Large);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    chart()->setTitleFont(font);
    // Escaping comes before the line breaks are put in; the other way round, the tags themselves
    // would be escaped and show as text. The accessible description below takes the readout
    // unescaped, since it is not markup.
    chart()->setTitle(plot.readout.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
    setAccessibleDescription(plot.readout);
    FillSweepSmithChart(*m_smith, plot);
}
