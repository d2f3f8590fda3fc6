// SPDX-License-Identifier: GPL-3.0-or-later
#include "SweepChart.h"
#include "FileSizeLimit.h"
#include "Form1.h"
#include "HeldSearch.h"
#include "LocaleGuard.h"
#include "ModalBoxWatcher.h"
#include "OutputImpedance.h"
#include "RecordingMessageBox.h"
#include "Search.h"
#include "SmithChart.h"
#include "StartUpTwoPort.h"
#include "SweepChartContent.h"
#include "SweepChartWindow.h"
#include "SweepDecimation.h"
#include "When.h"
#include "WindowTyping.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QScatterSeries>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QValueAxis>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

const QStringList kSearchLabels = {"Label46", "Label43", "Label44", "Label48"};

// The free area right of the schematic: x 649 .. 964, y 8 .. 239.
const QRect kChartArea(649, 8, 316, 232);

const QString kAccessibleName = QStringLiteral("Potenza sul carico in funzione di Im(Ze)");

QString defaultReadout()
{
    return QStringLiteral("Ottimo esatto: Im(Ze) = 44#21E-03 Ω, Pmax = 81#19E-01 W, K = 10#86E-01")
        .replace(u'#', QLocale::system().decimalPoint());
}

// What a view of the chart shows of the search: the points of every series
// but the line at X*, which spans whatever the power axis spans.
QList<QList<QPointF>> seriesPoints(const QChart& chart)
{
    QList<QList<QPointF>> points;
    for (QAbstractSeries* series : chart.series()) {
        if (series->name() != u"Ottimo esatto X*")
            points << static_cast<QXYSeries*>(series)->points();
    }
    return points;
}

// All a chart shows of a plot: its axes and its series, with their looks.
QStringList chartContent(const QChart& chart)
{
    QStringList content;
    for (const QAbstractAxis* a : chart.axes()) {
        const auto* axis = static_cast<const QValueAxis*>(a);
        content << QStringLiteral(
                       "axis %1 %2 [%3, %4] ticks %5 type %6 every %7 from %8 %9 %10 %11")
                       .arg(axis->titleText())
                       .arg(int(axis->alignment()))
                       .arg(axis->min(), 0, 'g', 17)
                       .arg(axis->max(), 0, 'g', 17)
                       .arg(axis->tickCount())
                       .arg(int(axis->tickType()))
                       .arg(axis->tickInterval(), 0, 'g', 17)
                       .arg(axis->tickAnchor(), 0, 'g', 17)
                       .arg(axis->labelFormat(), axis->titleFont().toString(),
                            axis->labelsFont().toString());
    }
    for (QAbstractSeries* s : chart.series()) {
        auto* series = static_cast<QXYSeries*>(s);
        QString line = QStringLiteral("series %1 type %2 pen %3 %4 %5 colour %6 axes %7:")
                           .arg(series->name())
                           .arg(int(series->type()))
                           .arg(series->pen().color().name())
                           .arg(series->pen().widthF())
                           .arg(int(series->pen().style()))
                           .arg(series->color().name())
                           .arg(series->attachedAxes().size());
        if (const auto* scatter = qobject_cast<QScatterSeries*>(series))
            line += QStringLiteral(" marker %1").arg(scatter->markerSize());
        for (const QPointF& p : series->points())
            line += QStringLiteral(" (%1, %2)").arg(p.x(), 0, 'g', 17).arg(p.y(), 0, 'g', 17);
        content << line;
    }
    return content;
}

} // namespace

// The plot of the last successful search beside the schematic.
class SweepChartTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { verifyExpectedDecimalPoint(); }
    void init();
    void cleanup();
    void plot_is_hidden_until_a_search_succeeds();
    void search_shows_the_plot_in_the_free_area_with_its_readout();
    void plot_stays_as_it_was_after_a_search_that_fails_data();
    void plot_stays_as_it_was_after_a_search_that_fails();
    void next_search_replaces_the_plot_and_its_description();
    void context_menu_offers_the_four_entries();
    void copy_image_puts_the_chart_on_the_clipboard();
    void save_image_writes_a_png_or_says_why_not();
    void export_entry_writes_the_plotted_samples();
    void own_window_shows_the_same_chart_and_zooms();
    void own_window_has_a_smith_tab_of_zout_and_its_loads();
    void chart_draws_the_columns_its_scan_found_data();
    void chart_draws_the_columns_its_scan_found();
    void search_draws_the_points_a_decimation_of_its_own_would();
    void chart_drawn_again_shows_what_a_new_chart_would_data();
    void chart_drawn_again_shows_what_a_new_chart_would();

private:
    QLineEdit* box(const char* name) const
    {
        return m_window->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    SweepChart* chart() const
    {
        return m_window->findChild<SweepChart*>(QStringLiteral("SweepChart"));
    }
    QChart* chartOf(const SweepChart* view) const
    {
        return view->findChild<QChartView*>(QStringLiteral("SweepChartView"))->chart();
    }
    QAction* action(const char* name) const
    {
        return chart()->findChild<QAction*>(QString::fromLatin1(name));
    }
    void type(const char* name, const QString& text) const;
    void search() const;

    std::unique_ptr<Form1> m_window;
    std::unique_ptr<HeldSearch> m_held;
};

void SweepChartTest::init()
{
    m_window = std::make_unique<Form1>();
    m_held = std::make_unique<HeldSearch>();
    m_held->released = true;
    m_window->workRunner().setSearchWork(m_held->work());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void SweepChartTest::cleanup()
{
    m_held->released = true;
    m_window.reset();
    m_held.reset();
}

void SweepChartTest::type(const char* name, const QString& text) const
{
    TypeInto(box(name), text);
}

void SweepChartTest::search() const
{
    QTest::mouseClick(m_window->findChild<QPushButton*>(QStringLiteral("Command2")),
                      Qt::LeftButton);
}

void SweepChartTest::plot_is_hidden_until_a_search_succeeds()
{
    ModalBoxWatcher watcher;
    QVERIFY(!chart() || !chart()->isVisible());
    type("Text18", "abc");
    search();
    QCOMPARE(watcher.boxes.size(), 1);
    QVERIFY(!chart() || !chart()->isVisible());
}

void SweepChartTest::search_shows_the_plot_in_the_free_area_with_its_readout()
{
    ModalBoxWatcher watcher;
    search();
    QCOMPARE(watcher.texts(), QStringList{});
    SweepChart* view = chart();
    QVERIFY(view);
    QVERIFY(view->isVisible());
    QCOMPARE(view->geometry(), kChartArea);
    // Clear of every control of the window, and of its edge.
    QVERIFY(m_window->rect().contains(view->geometry()));
    for (const QWidget* control : m_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control != view && !control->isWindow())
            QVERIFY2(!control->geometry().intersects(view->geometry()),
                     qPrintable(control->objectName()));
    }
    // Not a stop of the window's focus order.
    QCOMPARE(view->focusPolicy(), Qt::NoFocus);
    for (const QWidget* part : view->findChildren<QWidget*>())
        QVERIFY2(part->focusPolicy() == Qt::NoFocus, part->metaObject()->className());

    QCOMPARE(view->readout(), defaultReadout());
    const QLabel* readout = view->findChild<QLabel*>(QStringLiteral("SweepReadout"));
    QVERIFY(readout->isVisible());
    // The readout's lines fit under the chart, within the area.
    QVERIFY(readout->geometry().bottom() < view->height());
    QVERIFY(readout->height() >= readout->heightForWidth(readout->width()));

    QCOMPARE(view->accessibleName(), kAccessibleName);
    QCOMPARE(view->accessibleDescription(), defaultReadout());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), kAccessibleName);
    QCOMPARE(accessible->text(QAccessible::Description), defaultReadout());

    // Samples, the exact curve, the line at X* and the chosen sample 5001.
    const SweepPlot& plot = view->plot();
    QCOMPARE(plot.chosen,
             QPointF(m_window->state().ImZeSamples[5001], m_window->state().PowerSamples[5001]));
    QVERIFY(plot.showsOptimumLine);
    const QList<QAbstractSeries*> series = chartOf(view)->series();
    QCOMPARE(series.size(), 4);
    QCOMPARE(static_cast<QXYSeries*>(series.back())->points(), QList<QPointF>{plot.chosen});
    const QList<QAbstractAxis*> axes = chartOf(view)->axes();
    QCOMPARE(axes.size(), 2);
    QCOMPARE(axes[0]->titleText(), QStringLiteral("Reattanza del generatore Im(Ze) [Ω]"));
    QCOMPARE(axes[1]->titleText(), QStringLiteral("Potenza sul carico P [W]"));
}

void SweepChartTest::plot_stays_as_it_was_after_a_search_that_fails_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("samplesKept");
    QTest::newRow("refused: N is not a number") << "refused" << true;
    QTest::newRow("faulty: Re(z11) = 0, k = 1, a fault at sample 0") << "faulty" << false;
    QTest::newRow("cancelled") << "cancelled" << false;
}

void SweepChartTest::plot_stays_as_it_was_after_a_search_that_fails()
{
    QFETCH(QString, how);
    QFETCH(bool, samplesKept);
    ModalBoxWatcher watcher(ModalBoxWatcher::ProgressDialogs::Leave);
    search();
    QCOMPARE(watcher.texts(), QStringList{});
    SweepChart* view = chart();
    const QList<QList<QPointF>> before = seriesPoints(*chartOf(view));
    const QString readoutBefore = view->readout();
    QVERIFY(action("ExportSamples")->isEnabled());

    if (how == "refused") {
        type("Text18", "abc");
    } else if (how == "faulty") {
        type("Text1", "0");
        type("Text14", "1");
    } else {
        m_held->released = false;
        when(
            m_window.get(), [this] { return m_held->running.load(); },
            [this] { m_window->workRunner().cancel(); });
    }
    search();
    QCOMPARE(watcher.boxes.size(), how == "cancelled" ? 0 : 1);

    QVERIFY(view->isVisible());
    QCOMPARE(chart(), view);
    QCOMPARE(seriesPoints(*chartOf(view)), before);
    QCOMPARE(view->readout(), readoutBefore);
    QCOMPARE(view->accessibleDescription(), readoutBefore);
    // The arrays of a search that got under way are no longer the plot's.
    QCOMPARE(action("ExportSamples")->isEnabled(), samplesKept);
}

void SweepChartTest::next_search_replaces_the_plot_and_its_description()
{
    ModalBoxWatcher watcher;
    search();
    type("Text4", "-6.82"); // K < 1
    search();
    QCOMPARE(watcher.texts(), QStringList{});
    const QString unbounded =
        QStringLiteral("Nessun massimo finito: il quadripolo è potenzialmente instabile (K ≤ 1) e "
                       "il massimo campionato dipende da N.");
    QCOMPARE(chart()->readout(), unbounded);
    QCOMPARE(chart()->accessibleDescription(), unbounded);
    // Samples and the chosen one only.
    QCOMPARE(chartOf(chart())->series().size(), 2);
    QVERIFY(chart()->plot().exact.isEmpty());
    QVERIFY(!chart()->plot().showsOptimumLine);
    type("Text4", "6.82");
    search();
    QCOMPARE(chart()->readout(), defaultReadout());
    QCOMPARE(chartOf(chart())->series().size(), 4);
}

void SweepChartTest::context_menu_offers_the_four_entries()
{
    ModalBoxWatcher watcher;
    search();
    QStringList entries;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu) {
            seen = true;
            for (const QAction* entry : menu->actions()) {
                if (!entry->isSeparator())
                    entries << entry->text();
            }
            menu->close();
        }
    });
    // The watchdog closes the menu should it not have been found.
    QTimer::singleShot(3000, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    SweepChart* view = chart();
    const QPoint at = view->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
    QApplication::sendEvent(view->findChild<QChartView*>(), &event);
    QVERIFY(seen);
    QCOMPARE(entries, (QStringList{"Copia immagine", "Salva immagine…", "Esporta campioni (CSV)…",
                                   "Apri in una finestra"}));
}

void SweepChartTest::copy_image_puts_the_chart_on_the_clipboard()
{
    ModalBoxWatcher watcher;
    search();
    QApplication::clipboard()->clear();
    action("CopyImage")->trigger();
    const QImage image = QApplication::clipboard()->image();
    QVERIFY(!image.isNull());
    const QWidget* chartView = chart()->findChild<QChartView*>();
    QCOMPARE(image.size(), chartView->size() * chartView->devicePixelRatio());
    // Not blank: the curve's ink is there.
    bool ink = false;
    for (int y = 0; y < image.height() && !ink; ++y)
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = image.pixelColor(x, y) == QColor(24, 17, 113);
    QVERIFY(ink);
    QCOMPARE(watcher.texts(), QStringList{});
}

void SweepChartTest::save_image_writes_a_png_or_says_why_not()
{
    ModalBoxWatcher watcher;
    search();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString chosen = dir.filePath("potenza");
    chart()->setImageFileChooser([&chosen](QWidget*) { return chosen; });

    action("SaveImage")->trigger();
    QCOMPARE(watcher.texts(), QStringList{});
    const QImage written(dir.filePath("potenza.png"), "PNG"); // the suffix is added
    QCOMPARE(written.size(), chart()->findChild<QChartView*>()->size());

    // The causes are the system's own words, found by doing the same through
    // a QSaveFile of the test's.
    chosen = dir.filePath("missing/potenza.png");
    QSaveFile unopened(chosen);
    QVERIFY(!unopened.open(QIODevice::WriteOnly));
    action("SaveImage")->trigger();
    QCOMPARE(watcher.texts(),
             QStringList{"L'immagine non è stata salvata: impossibile creare il file «" +
                         QDir::toNativeSeparators(chosen) + "»: " + unopened.errorString() + "."});
    QCOMPARE(watcher.boxes[0].title, QStringLiteral("Trevalo1"));
    QVERIFY(!QFile::exists(chosen));

    // A cancelled dialog writes nothing and says nothing.
    watcher.clear();
    chosen.clear();
    action("SaveImage")->trigger();
    QCOMPARE(watcher.texts(), QStringList{});

    // A disk that fills while the image is written: a small image sits in the
    // file's buffer until the end, and must not be taken for saved then.
    chosen = dir.filePath("piena.png");
    QString cause;
    {
        const FileSizeLimit full(1024);
        action("SaveImage")->trigger();
        QSaveFile probe(dir.filePath("sonda.png"));
        QVERIFY(probe.open(QIODevice::WriteOnly));
        // The first write fills the file up to the limit; one after it fails.
        const QByteArray block(1 << 20, 'x');
        for (int k = 0; k < 4 && probe.write(block) >= 0; ++k) {
        }
        cause = probe.errorString();
        probe.cancelWriting();
    }
    QCOMPARE(watcher.texts(),
             QStringList{"L'immagine non è stata salvata: impossibile scrivere il file «" +
                         QDir::toNativeSeparators(chosen) + "»: " + cause + "."});
    QVERIFY(!QFile::exists(chosen));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"potenza.png"});
}

void SweepChartTest::export_entry_writes_the_plotted_samples()
{
    ModalBoxWatcher watcher;
    search();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("campioni.csv");
    QWidget* dialogParent = nullptr;
    chart()->setCsvFileChooser([&](QWidget* parent) {
        dialogParent = parent;
        return path;
    });
    action("ExportSamples")->trigger();
    QCOMPARE(watcher.texts(), QStringList{});
    QCOMPARE(dialogParent, m_window.get());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.front(), QByteArray("indice,Im(Ze),Re(ZL),Im(ZL),P"));
    QCOMPARE(lines.size(), 1 + 10001 + 1); // the header, samples 0 .. N, the last line end
    QVERIFY(lines[1 + 5001].startsWith("5001,"));
}

void SweepChartTest::own_window_shows_the_same_chart_and_zooms()
{
    ModalBoxWatcher watcher;
    search();
    action("OpenWindow")->trigger();
    auto* own = chart()->findChild<SweepChartWindow*>();
    QVERIFY(own);
    QVERIFY(QTest::qWaitForWindowExposed(own));
    QVERIFY(own->isWindow());
    QVERIFY(own->minimumSize() != own->maximumSize()); // resizable
    QCOMPARE(own->chartView()->rubberBand(), QChartView::RectangleRubberBand);
    // Closing the main window ends the program all the same.
    QVERIFY(!own->testAttribute(Qt::WA_QuitOnClose));
    QCOMPARE(seriesPoints(*own->chart()), seriesPoints(*chartOf(chart())));
    QCOMPARE(own->accessibleDescription(), defaultReadout());

    auto* x = static_cast<QValueAxis*>(own->chart()->axes(Qt::Horizontal).front());
    const double low = x->min();
    const double high = x->max();
    own->chart()->zoomIn(QRectF(own->chart()->plotArea().center(), QSizeF(40, 40)));
    QVERIFY(x->max() - x->min() < high - low);
    QTest::mouseDClick(own->chartView()->viewport(), Qt::LeftButton, {},
                       own->chartView()->viewport()->rect().center());
    QCOMPARE(x->min(), low);
    QCOMPARE(x->max(), high);

    // It follows the next search.
    type("Text4", "-6.82");
    search();
    QCOMPARE(seriesPoints(*own->chart()), seriesPoints(*chartOf(chart())));
    QCOMPARE(watcher.texts(), QStringList{});
}

// Normalized to 50 Ω: Zout(X) over the sweep, the load of the chosen sample
// as the captions give it, and conj(Zout(X*)); it follows the next search,
// out past the rim where Zout has a negative real part.
void SweepChartTest::own_window_has_a_smith_tab_of_zout_and_its_loads()
{
    ModalBoxWatcher watcher;
    search();
    action("OpenWindow")->trigger();
    auto* own = chart()->findChild<SweepChartWindow*>();
    QVERIFY(own);
    QVERIFY(QTest::qWaitForWindowExposed(own));
    QTabWidget* tabs = own->tabs();
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Potenza sul carico"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Carta di Smith"));
    QCOMPARE(tabs->currentIndex(), 0);
    QTest::keyClick(tabs->tabBar(), Qt::Key_Right);
    SmithChart* smith = own->smithChart();
    QCOMPARE(tabs->currentWidget(), static_cast<QWidget*>(smith));
    QVERIFY(QTest::qWaitForWindowExposed(smith));
    QCOMPARE(smith->caption(), QStringLiteral("Carta di Smith normalizzata a 50 Ω"));

    const CircuitState& state = m_window->state();
    const std::array<std::complex<double>, 4> z{std::complex<double>(state.ReZ11, state.ImZ11),
                                                std::complex<double>(state.ReZ12, state.ImZ12),
                                                std::complex<double>(state.ReZ21, state.ImZ21),
                                                std::complex<double>(state.ReZ22, state.ImZ22)};
    QCOMPARE(smith->curves().size(), std::size_t{1});
    const SmithCurve& zout = smith->curves().front();
    QCOMPARE(zout.name, QStringLiteral("Zout(X)"));
    QCOMPARE(zout.parameter, SmithParameter::ReactanceOhm);
    QCOMPARE(zout.parameters.front(), state.ImZeSamples[0]);
    QCOMPARE(zout.parameters.back(), state.ImZeSamples[10000]);
    for (std::size_t k = 0; k < zout.points.size(); k += 97)
        QCOMPARE(zout.points[k], OutputImpedance(z, zout.parameters[k]));

    const auto max = static_cast<std::size_t>(state.MaxIndex);
    QCOMPARE(smith->points().size(), std::size_t{2});
    const SmithPoint& chosen = smith->points()[0];
    QCOMPARE(chosen.name, QStringLiteral("ZL del campione scelto"));
    QCOMPARE(chosen.value, std::complex<double>(state.ReZLSamples[max], state.ImZLSamples[max]));
    QCOMPARE(chosen.parameterValue, state.ImZeSamples[max]);
    const SmithPoint& exact = smith->points()[1];
    QCOMPARE(exact.name, QStringLiteral("ZL dell'ottimo esatto"));
    QCOMPARE(exact.parameterValue, ComputeExactOptimum(state).reactance);
    QCOMPARE(exact.value, std::conj(OutputImpedance(z, exact.parameterValue)));
    QCOMPARE(smith->viewRadius(), 1.0);
    QVERIFY(smith->accessibleDescription().startsWith(
        QStringLiteral("ZL del campione scelto per X = ")));

    QStringList entries;
    QTimer::singleShot(0, [&entries] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* entry : menu->actions())
                if (!entry->isSeparator())
                    entries << entry->text();
            menu->close();
        }
    });
    QTimer::singleShot(3000, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    const QPoint at = smith->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, smith->mapToGlobal(at));
    QApplication::sendEvent(smith, &event);
    QCOMPARE(entries,
             (QStringList{"Griglia delle ammettenze", "Copia immagine", "Salva immagine…"}));
    QApplication::clipboard()->clear();
    smith->findChild<QAction*>(QStringLiteral("SmithCopyImage"))->trigger();
    QCOMPARE(QApplication::clipboard()->image().size(), smith->size() * smith->devicePixelRatio());

    // K < 1: no X*, and Zout leaves the rim for negative resistances.
    type("Text4", "-6.82");
    search();
    QCOMPARE(smith->points().size(), std::size_t{1});
    QVERIFY(smith->viewRadius() > 1.0);
    double largest = 0;
    for (const std::complex<double>& value : smith->curves().front().points)
        largest = std::max(largest, std::abs(*ReflectionOfImpedance(value, 50.0)));
    QVERIFY(largest > 1.0);
    QCOMPARE(watcher.texts(), QStringList{});
}

void SweepChartTest::chart_draws_the_columns_its_scan_found_data()
{
    QTest::addColumn<int>("extra");       // columns asked of the scan beyond the plot's width
    QTest::addColumn<bool>("otherSweep"); // found over a sweep of another N
    QTest::addColumn<bool>("drawn");
    QTest::newRow("for the plot's width") << 0 << false << true;
    QTest::newRow("for a few columns fewer") << -3 << false << true;
    QTest::newRow("for far more columns") << 100 << false << false;
    QTest::newRow("over another sweep") << 0 << true << false;
}

// Columns the scan found are drawn as they are when they suit the plot;
// otherwise the chart reads the powers itself, for its own width.
void SweepChartTest::chart_draws_the_columns_its_scan_found()
{
    QFETCH(int, extra);
    QFETCH(bool, otherSweep);
    QFETCH(bool, drawn);
    CircuitState state;
    SetStartUpTwoPort(state);
    state.K = 10;
    state.SampleCount = 10000;
    ResetSampleArrays(state);
    SweepGeneratorReactance(state);
    RecordingMessageBox box;
    WorkRunner runner(nullptr);
    SweepChart chart(state, box, runner);
    chart.resize(kChartArea.size());
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    const int width = chart.plotColumns();

    ScannedColumns scanned;
    scanned.requested = width + extra;
    state.SampleCount -= otherSweep ? 1 : 0;
    FindMaximumPowerAndColumns(state, scanned.requested, scanned.columns);
    state.SampleCount = 10000;
    FindMaximumPower(state);
    chart.showSweep(&scanned);

    const SweepPlot own = BuildSweepPlot(state, width, 1);
    const SweepPlot expected = drawn ? BuildSweepPlot(state, scanned.columns, width + extra) : own;
    QCOMPARE(chart.plot().samples, expected.samples);
    QCOMPARE(chart.plot().exact, expected.exact);
    QCOMPARE(chart.plot().chosen, own.chosen);
    if (extra != 0)
        QVERIFY(expected.samples != own.samples || !drawn);
    QVERIFY(chart.plot().samples.size() <= 2 * (width + width / 10));
}

// Through the window: the first plot, before the chart is laid out, and the
// next one show what decimating for the plot's width shows.
void SweepChartTest::search_draws_the_points_a_decimation_of_its_own_would()
{
    Form1 window; // the window's own work, not the held one
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ModalBoxWatcher watcher;
    auto* command2 = window.findChild<QPushButton*>(QStringLiteral("Command2"));
    QTest::mouseClick(command2, Qt::LeftButton);
    auto* view = window.findChild<SweepChart*>(QStringLiteral("SweepChart"));
    QVERIFY(view);
    const int estimate = SweepChart::estimatedPlotColumns(kChartArea.width());
    QCOMPARE(view->plot().samples, BuildSweepPlot(window.state(), estimate, 1).samples);
    QCoreApplication::processEvents();
    QVERIFY(std::abs(view->plotColumns() - estimate) <= estimate / 10);

    QTest::mouseClick(command2, Qt::LeftButton);
    QCOMPARE(view->plot().samples, BuildSweepPlot(window.state(), view->plotColumns(), 1).samples);
    QCOMPARE(watcher.texts(), QStringList{});
}

void SweepChartTest::chart_drawn_again_shows_what_a_new_chart_would_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::newRow("bounded, then bounded over another sweep")
        << QStringList{} << QStringList{"Text14=3", "Text18=777"};
    QTest::newRow("bounded, then no finite optimum (K < 1)")
        << QStringList{} << QStringList{"Text4=-6.82"};
    QTest::newRow("no finite optimum, then bounded")
        << QStringList{"Text4=-6.82"} << QStringList{"Text4=6.82"};
    QTest::newRow("X* inside the sweep, then outside it (k = 0)")
        << QStringList{} << QStringList{"Text14=0"};
    QTest::newRow("X* outside the sweep, then inside it")
        << QStringList{"Text14=0"} << QStringList{"Text14=10"};
    QTest::newRow("a sweep 10^6 times as wide as the last")
        << QStringList{"Text2=0.01906", "Text14=1"} << QStringList{"Text2=19.06", "Text14=32767"};
}

// The window's chart and the one of its own window, each drawn once before:
// after the next search, the same as a chart drawn only with it. The own
// window is zoomed in between, and zooming out shows the new sweep.
void SweepChartTest::chart_drawn_again_shows_what_a_new_chart_would()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    ModalBoxWatcher watcher;
    const auto typeAll = [this](const QStringList& entries) {
        for (const QString& entry : entries) {
            const qsizetype equals = entry.indexOf(u'=');
            type(entry.left(equals).toLatin1().constData(), entry.mid(equals + 1));
        }
    };
    typeAll(first);
    search();
    action("OpenWindow")->trigger();
    auto* own = chart()->findChild<SweepChartWindow*>();
    QVERIFY(own);
    QVERIFY(QTest::qWaitForWindowExposed(own));
    own->chart()->zoomIn(QRectF(own->chart()->plotArea().center(), QSizeF(40, 40)));
    QVERIFY(own->chart()->isZoomed());
    typeAll(second);
    search();
    QCOMPARE(watcher.texts(), QStringList{});

    QChart fresh;
    FillSweepChart(fresh, chart()->plot(), ChartScale::Compact);
    QCOMPARE(chartContent(*chartOf(chart())), chartContent(fresh));
    QChart freshLarge;
    FillSweepChart(freshLarge, chart()->plot(), ChartScale::Large);
    QCOMPARE(chartContent(*own->chart()), chartContent(freshLarge));
    own->chart()->zoomReset();
    QCOMPARE(chartContent(*own->chart()), chartContent(freshLarge));
}

QTEST_MAIN(SweepChartTest)
#include "SweepChartTest.moc"
