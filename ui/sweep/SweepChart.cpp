// SPDX-License-Identifier: GPL-3.0-or-later
#include "SweepChart.h"

#include "CircuitState.h"
#include "CpuCount.h"
#include "CsvExport.h"
#include "ImageActions.h"
#include "MessageBox.h"
#include "SweepChartContent.h"
#include "SweepChartWindow.h"
#include "SweepDecimation.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

QAction* newAction(QWidget* owner, const char* name, const QString& text)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// The frame, the margins and the power axis with its title and labels, as
// measured on the default search: the plot of a chart 316 pixels wide is
// 249 wide. Labels of other powers take a few pixels more or less.
constexpr int kAxisAllowance = 67;

// Columns found for a plot width that differs by at most a tenth: never much
// over two points a pixel column, nor much coarser.
bool fitsPlot(const ScannedColumns& scanned, int columns, std::int32_t sampleCount)
{
    const std::int64_t samples = std::int64_t{sampleCount} + 1;
    if (scanned.requested < 1 || std::abs(scanned.requested - columns) > std::max(columns / 10, 2))
        return false;
    // Every sample of this search, and nothing else.
    return static_cast<std::int64_t>(scanned.columns.size()) ==
               std::min<std::int64_t>(scanned.requested, samples) &&
           scanned.columns.front().first == 0 && scanned.columns.back().last == samples - 1;
}

int decimationThreads()
{
    return UsableCpuCount();
}

} // namespace

SweepChart::SweepChart(const CircuitState& state, MessageBox& box, WorkRunner& runner,
                       QWidget* parent)
    : QWidget(parent), m_state(state), m_box(box), m_runner(runner), m_chart(new QChart),
      m_view(new QChartView(m_chart, this)), m_readout(new QLabel(this)),
      m_imageActions(new ImageActions(
          this, QString(), QStringLiteral("potenza-sul-carico.png"), [this] { return image(); },
          box)),
      m_exportSamples(newAction(this, "ExportSamples", QStringLiteral("Esporta campioni (CSV)…"))),
      m_openWindow(newAction(this, "OpenWindow", QStringLiteral("Apri in una finestra"))),
      m_chooseCsvFile(ChooseSamplesCsvFile), m_writeCsv(WriteSamplesCsv)
{
    setObjectName(QStringLiteral("SweepChart"));
    setAccessibleName(QStringLiteral("Potenza sul carico in funzione di Im(Ze)"));
    setFocusPolicy(Qt::NoFocus);

    m_chart->legend()->hide();
    m_chart->setMargins(QMargins(0, 2, 4, 0));
    m_chart->setBackgroundRoundness(0);
    m_view->setObjectName(QStringLiteral("SweepChartView"));
    m_view->setContextMenuPolicy(Qt::NoContextMenu); // the menu is this widget's
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    m_readout->setObjectName(QStringLiteral("SweepReadout"));
    m_readout->setTextFormat(Qt::PlainText);
    m_readout->setWordWrap(true);
    m_readout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_readout->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(10);
    m_readout->setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_readout, 0);

    // Not a stop of the window's fixed focus order, nor any part of it.
    for (QWidget* part : findChildren<QWidget*>())
        part->setFocusPolicy(Qt::NoFocus);

    m_exportSamples->setEnabled(false);
    connect(m_exportSamples, &QAction::triggered, this, &SweepChart::onExportSamplesTriggered);
    connect(m_openWindow, &QAction::triggered, this, &SweepChart::onOpenWindowTriggered);
}

int SweepChart::estimatedPlotColumns(int chartWidth)
{
    return std::max(chartWidth - kAxisAllowance, 1);
}

int SweepChart::plotColumns() const
{
    // Before the first layout the plot has no area yet.
    const int plotWidth = static_cast<int>(m_chart->plotArea().width());
    return plotWidth > 0 ? plotWidth : estimatedPlotColumns(width());
}

void SweepChart::showSweep(const ScannedColumns* scanned)
{
    // About two points per pixel column of the plot, whatever N is.
    const int columns = plotColumns();
    if (scanned && fitsPlot(*scanned, columns, m_state.SampleCount))
        m_plot = BuildSweepPlot(m_state, scanned->columns, scanned->requested);
    else
        m_plot = BuildSweepPlot(m_state, columns, decimationThreads());
    FillSweepChart(*m_chart, m_plot, ChartScale::Compact);
    // On screen "K = 10,86E-01" and its like stay on one line.
    m_readout->setText(
        QString(m_plot.readout).replace(QStringLiteral(" = "), QStringLiteral(u"\u00A0=\u00A0")));
    setAccessibleDescription(m_plot.readout);
    m_exportSamples->setEnabled(true);
    if (m_window)
        m_window->showPlot(m_plot);
}

void SweepChart::forgetSamples()
{
    m_exportSamples->setEnabled(false);
}

QString SweepChart::readout() const
{
    return m_plot.readout;
}

void SweepChart::setImageFileChooser(std::function<QString(QWidget*)> choose)
{
    m_imageActions->setFileChooser(std::move(choose));
}

void SweepChart::setCsvFileChooser(std::function<QString(QWidget*)> choose)
{
    m_chooseCsvFile = std::move(choose);
}

void SweepChart::setCsvWriter(CsvWriter write)
{
    m_writeCsv = write ? std::move(write) : CsvWriter(WriteSamplesCsv);
}

void SweepChart::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("SweepChartMenu"));
    m_imageActions->addTo(menu);
    menu.addAction(m_exportSamples);
    menu.addSeparator();
    menu.addAction(m_openWindow);
    menu.exec(event->globalPos());
    event->accept();
}

QImage SweepChart::image() const
{
    return m_view->grab().toImage();
}

void SweepChart::onExportSamplesTriggered()
{
    // The arrays must still be those of the drawn search.
    const auto drawn = static_cast<std::size_t>(m_state.SampleCount) + 1;
    if (!m_exportSamples->isEnabled() || SearchSampleColumns(m_state).power.size() != drawn)
        return;
    ExportSamplesCsv(m_runner, SearchSampleColumns(m_state), m_box, m_chooseCsvFile, m_writeCsv);
}

void SweepChart::onOpenWindowTriggered()
{
    if (!m_window) {
        m_window = new SweepChartWindow(this);
        m_window->showPlot(m_plot);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
