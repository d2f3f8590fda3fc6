// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyChooser.h"
#include "Analysis.h"
#include "CircuitState.h"
#include "FrequencyPlot.h"
#include "FrequencySmithCircles.h"
#include "FrequencySmithCurves.h"
#include "FrequencyTableModel.h"
#include "LocaleGuard.h"
#include "NumberFormat.h"
#include "SmithChart.h"
#include "SmithGeometry.h"
#include "TouchstoneFile.h"
#include "TwoPortFields.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QChart>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QLogValueAxis>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableView>
#include <QTest>
#include <QValueAxis>

#include <QStyle>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <set>

namespace {

// Opens a FrequencyChooser on made-up analysis rows and checks its table, its plot, the row it
// hands back and the curves of the Smith chart. Most tests build rows with withZ, withoutZ or
// roughRows and pass them to open(), which keeps them in m_rows and shows a dialog on them in
// m_dialog. The helpers read those two members, so open() has to come first, and a later open() or
// cleanup() ends the life of the dialog it returned. For the curves, runsOf() works out from
// m_rows what the chart should hold, drawn() reads what it does hold, and pixelOf() puts both on
// the same pixel grid for comparison.
constexpr double kInf = std::numeric_limits<double>::infinity();

// A row whose z exists. X*, Pmax and the half width are set for Bounded alone; with another
// verdict they keep the struct's defaults, as there is no finite optimum to give. The z matrix
// itself stays at its default, so a test that needs its numbers must fill it in.
FrequencyAnalysis withZ(double hz, OptimumVerdict verdict = OptimumVerdict::Bounded, double k = 1.5)
{
    FrequencyAnalysis row;
    row.frequencyHz = hz;
    row.conversion.verdict = ZVerdict::Available;
    row.optimum.verdict = verdict;
    // Set whatever the verdict, since K exists for unstable rows too. A test that wants a row
    // without K clears the flag afterwards.
    row.optimum.hasRollettK = true;
    row.optimum.rollettK = k;
    if (verdict == OptimumVerdict::Bounded) {
        row.optimum.reactance = 12.5;
        row.optimum.maxPower = 0.25;
        row.optimum.halfWidth = 3.0;
    }
    return row;
}

// A row with the amplifier's figures.
FrequencyAnalysis amplifier(FrequencyAnalysis row, double mu, GainKind kind, double db)
{
    row.amplifier = {true, kind, mu, db};
    return row;
}

// A row that cannot be selected: the verdict says why there is no z, and the optimum is left
// untouched.
FrequencyAnalysis withoutZ(double hz, ZVerdict verdict = ZVerdict::Singular)
{
    FrequencyAnalysis row;
    row.frequencyHz = hz;
    row.conversion.verdict = verdict;
    return row;
}

// n rows from low to high Hz, evenly or evenly in log(f), whose Pmax and K
// wander and jump (Pmax over powerDecades decades, on a log axis beyond
// two); every gapEvery-th row, or those listed, has no z.
std::vector<FrequencyAnalysis> roughRows(int n, double low, double high, bool logSpaced,
                                         double powerDecades, int gapEvery,
                                         const std::set<int>& gaps = {})
{
    // Seeded with the row count, so the same call gives the same rows again on the next run and a
    // failure can be repeated.
    std::mt19937 random(static_cast<unsigned>(n));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<FrequencyAnalysis> rows;
    rows.reserve(static_cast<std::size_t>(n));
    double walk = 0.5;
    double k = 1.5;
    for (int i = 0; i < n; ++i) {
        // Runs from 0 to 1 with both ends included, so n must be at least 2: with one row this is
        // 0 / 0. From 10 MHz to 18 GHz, t = 0.5 is 9.005 GHz in even steps but about 424 MHz in
        // log steps.
        const double t = static_cast<double>(i) / (n - 1);
        const double hz = logSpaced ? low * std::pow(high / low, t) : low + (high - low) * t;
        // With gapEvery = 50 the rows 49, 99, 149 and so on have no z. The test for zero comes
        // first because i % 0 is undefined. A gap draws no random numbers, so the walk goes on
        // after it from where it stood.
        if ((gapEvery > 0 && i % gapEvery == gapEvery - 1) || gaps.count(i)) {
            rows.push_back(withoutZ(hz));
            continue;
        }
        // Moves by at most 0.01 a row and stays within 0 to 1, which keeps Pmax inside the decades
        // asked for.
        walk = std::clamp(walk + 0.02 * (unit(random) - 0.5), 0.0, 1.0);
        // The lower bound keeps K above 1, in agreement with the Bounded verdict these rows carry.
        k = std::clamp(k + 0.01 * (unit(random) - 0.5), 1.05, 3.0);
        // About one row in 500 jumps to K = 2.9 and Pmax = 1 W, and the next returns to the walk,
        // which the jump leaves alone. Such single-row peaks would vanish from a curve thinned by
        // taking every so many rows.
        const bool spike = unit(random) < 0.002;
        FrequencyAnalysis row = withZ(hz, OptimumVerdict::Bounded, spike ? 2.9 : k);
        // A walk of 0 gives 1 W and a walk of 1 gives the lowest power. With 4 decades, a walk of
        // 0.5 is 10^-2 = 0.01 W.
        row.optimum.maxPower = std::pow(10.0, -powerDecades * (spike ? 0.0 : walk));
        rows.push_back(row);
    }
    return rows;
}

// Frequencies one sweep after another, each {count, first Hz, step Hz}.
using Sweeps = QList<QList<double>>;

// Hz in the unit of the plot's frequency axis.
double unitHz(const FrequencyPlot& plot)
{
    // The chart's x values are in this unit while the rows are in Hz, so a row's frequency has to
    // be divided by the factor before the two can be compared: 2.5e9 Hz is x = 2.5 on a GHz axis.
    const QString unit = plot.frequencyUnit();
    return unit == u"GHz" ? 1e9 : unit == u"MHz" ? 1e6 : unit == u"kHz" ? 1e3 : 1.0;
}

// '#' stands for the regional decimal separator.
QString regional(const char* text)
{
    // Lets one expected text serve every locale: "2#5" becomes "2,5" where the system writes a
    // comma and "2.5" where it writes a point.
    return QString::fromUtf8(text).replace(u'#', QLocale::system().decimalPoint());
}

} // namespace

// Needed for a whole row to travel in a test data column, as cell_texts_data() adds it and
// cell_texts() fetches it.
Q_DECLARE_METATYPE(FrequencyAnalysis)

class FrequencyChooserTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { verifyExpectedDecimalPoint(); }
    void cleanup();
    void opens_on_the_first_row_with_z_selected_and_focused();
    void heading_names_the_file_and_the_note_says_which_E();
    void rows_without_z_cannot_be_selected_and_arrows_pass_them();
    void accepting_takes_the_selected_row_data();
    void accepting_takes_the_selected_row();
    void escape_and_annulla_take_no_row_data();
    void escape_and_annulla_take_no_row();
    void cell_texts_data();
    void cell_texts();
    void frequency_axis_data();
    void frequency_axis();
    void power_axis_is_logarithmic_beyond_two_decades_data();
    void power_axis_is_logarithmic_beyond_two_decades();
    void curves_have_points_only_where_defined_and_break_at_gaps();
    void marker_follows_the_selection();
    void lines_are_drawn_from_each_pixel_columns_extremes_data();
    void lines_are_drawn_from_each_pixel_columns_extremes();
    void dots_are_drawn_once_in_every_pixel_they_cover_data();
    void dots_are_drawn_once_in_every_pixel_they_cover();
    void sampled_frequency_column_fits_every_rows_text_data();
    void sampled_frequency_column_fits_every_rows_text();
    void a_million_rows_open_on_the_first_with_z_and_mark_it();
    void smith_curves_refer_s11_to_the_chart_s_reference();
    void amplifier_columns_of_the_sample_file();
    void mu_is_drawn_beside_k_on_its_axis();
    void stability_circles_follow_the_selection();
    void a_line_or_no_stable_load_is_drawn_as_a_huge_circle();
    void noise_columns_between_the_noise_rows_and_empty_outside();
    void noise_of_a_file_with_two_references_is_on_port_2s();
    void noise_circles_follow_the_selection();

private:
    // One curve as the chart holds it. Series with a pen are lines and stay apart, since where one
    // ends and the next begins is itself under test; series without a pen are loose points and are
    // pooled.
    struct Drawn
    {
        QList<QList<QPointF>> lines; // each a series, in the chart's order
        QList<QPointF> dots;
    };
    Drawn drawn(const QString& curve) const;
    // The pixel of the plot area that holds a value of the series, found by
    // the chart itself.
    std::pair<int, int> pixelOf(const QPointF& value, const QString& curve) const;
    // Each unbroken run of a curve's values in the rows, as the chart takes them.
    QList<QList<QPointF>> runsOf(const QString& curve) const;
    // Its checks return from this function alone when they fail, so the calling test goes on to
    // its next statement.
    void expectColumnsExtremes(const QString& curve);

    FrequencyChooser& open(std::vector<FrequencyAnalysis> rows, double e = 1.0,
                           bool eFromBox = true);
    // The chooser of a file in docs/, as the import opens it, or of m_file.
    FrequencyChooser& openSample(const char* name);
    FrequencyChooser& openFile(const QString& name = QStringLiteral("rumore.s2p"));
    int currentRow() const { return m_dialog->table()->currentIndex().row(); }
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : m_dialog->table()->selectionModel()->selectedRows())
            rows << index.row();
        return rows;
    }
    QPoint rowCentre(int row) const
    {
        QTableView* table = m_dialog->table();
        return table->visualRect(table->model()->index(row, 0)).center();
    }
    // As the window system sends one: press, release, double click, release.
    void doubleClick(int row) const
    {
        QWidget* viewport = m_dialog->table()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCentre(row));
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, rowCentre(row));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, rowCentre(row));
    }

    std::vector<FrequencyAnalysis> m_rows;
    TouchstoneTwoPort m_file;
    std::unique_ptr<FrequencyChooser> m_dialog;
};

FrequencyChooser& FrequencyChooserTest::open(std::vector<FrequencyAnalysis> rows, double e,
                                             bool eFromBox)
{
    // The old dialog goes before its rows are replaced. In the other order it would for a moment
    // refer to storage that the move has released.
    m_dialog.reset();
    m_rows = std::move(rows); // the dialog reads them while it lives
    m_dialog = std::make_unique<FrequencyChooser>(m_rows, e, eFromBox,
                                                  QStringLiteral("amplificatore.s2p"));
    m_dialog->show();
    // Focus, scrolling and the plot's size are settled by a window that is really on screen. A
    // timeout gives just a warning, so the checks that follow still run and show what went wrong.
    if (!QTest::qWaitForWindowExposed(m_dialog.get()))
        qWarning("the chooser was not exposed");
    return *m_dialog;
}

FrequencyChooser& FrequencyChooserTest::openSample(const char* name)
{
    m_dialog.reset();
    m_file = ReadTouchstoneFile(std::string(TREVALO1_DOCS) + "/" + name, 1ull << 30);
    return openFile(QString::fromLatin1(name));
}

FrequencyChooser& FrequencyChooserTest::openFile(const QString& name)
{
    m_dialog.reset();
    m_rows = AnalyzeFrequencies(m_file, 1.0);
    m_dialog = std::make_unique<FrequencyChooser>(m_rows, 1.0, true, name, &m_file);
    m_dialog->show();
    if (!QTest::qWaitForWindowExposed(m_dialog.get()))
        qWarning("the chooser was not exposed");
    return *m_dialog;
}

void FrequencyChooserTest::cleanup()
{
    // Qt Test calls this after each test and each data row, also after a failed one, so no window
    // is left to hold the focus when the next opens.
    m_dialog.reset();
}

void FrequencyChooserTest::opens_on_the_first_row_with_z_selected_and_focused()
{
    // Far enough down that the table must scroll to it.
    std::vector<FrequencyAnalysis> rows;
    // The 80 rows alternate between two reasons for having no z, so neither may count as
    // selectable. The first usable row is index 80, at 81 MHz.
    for (int i = 0; i < 80; ++i)
        rows.push_back(withoutZ(1e6 * (i + 1), i % 2 ? ZVerdict::NotFinite : ZVerdict::Singular));
    for (int i = 80; i < 100; ++i)
        rows.push_back(withZ(1e6 * (i + 1)));
    FrequencyChooser& dialog = open(rows);

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Scegli la frequenza"));
    QCOMPARE(dialog.objectName(), QStringLiteral("FrequencyChooser"));
    QVERIFY(dialog.width() >= 720 && dialog.height() >= 520);
    QCOMPARE(currentRow(), 80);
    QCOMPARE(selectedRows(), QList<int>{80});
    QVERIFY(dialog.table()->viewport()->rect().contains(rowCentre(80)));
    QCOMPARE(QApplication::focusWidget(), dialog.table());
    auto* use = dialog.findChild<QPushButton*>(QStringLiteral("UseFrequencyButton"));
    QVERIFY(use && use->isDefault() && use->isEnabled());
    QCOMPARE(use->text(), QStringLiteral("Usa questa frequenza"));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("CancelButton"))->text(),
             QStringLiteral("Annulla"));
    QCOMPARE(dialog.table()->accessibleName(), QStringLiteral("Frequenze del file"));
    // The row selected at opening is a proposal: nothing counts as chosen before the dialog is
    // accepted.
    QVERIFY(!dialog.chosenRow());
}

void FrequencyChooserTest::heading_names_the_file_and_the_note_says_which_E()
{
    // The last argument says that E did not come from the box. The note must then say so and name
    // the 1 V that was used instead.
    FrequencyChooser& refused = open({withZ(1e9)}, 1.0, false);
    QCOMPARE(refused.findChild<QLabel*>(QStringLiteral("FrequencyHeading"))->text(),
             QStringLiteral(
                 "Frequenze di amplificatore.s2p: scegli quella da cui prendere i parametri z."));
    auto* note = refused.findChild<QLabel*>(QStringLiteral("ENote"));
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(),
             QStringLiteral("Il valore di E non è valido: Pmax è calcolato per E = 1 V."));

    // This destroys the first dialog, so neither refused nor note may be used from here on.
    FrequencyChooser& typed = open({withZ(1e9)}, 2.5, true);
    QCOMPARE(typed.findChild<QLabel*>(QStringLiteral("ENote"))->text(),
             regional("Pmax è calcolato per E = 2#5 V."));
}

void FrequencyChooserTest::rows_without_z_cannot_be_selected_and_arrows_pass_them()
{
    // Rows 0 and 3 have z; rows 1, 2 and 4 lack it for three different reasons, and the table must
    // treat the three alike.
    FrequencyChooser& dialog = open({withZ(1e9), withoutZ(2e9), withoutZ(3e9, ZVerdict::NotFinite),
                                     withZ(4e9), withoutZ(5e9, ZVerdict::BeyondPrecision)});
    const QAbstractItemModel& model = *dialog.table()->model();
    for (int column = 0; column < model.columnCount(); ++column) {
        // Both flags must be missing in every column. One cell left enabled or selectable would be
        // a way into the row.
        QCOMPARE(model.flags(model.index(1, column)) & (Qt::ItemIsSelectable | Qt::ItemIsEnabled),
                 Qt::NoItemFlags);
        QVERIFY(model.flags(model.index(3, column)) & Qt::ItemIsSelectable);
    }
    QWidget* viewport = dialog.table()->viewport();

    // One press goes from row 0 to row 3, past the two rows without z between them.
    QTest::keyClick(dialog.table(), Qt::Key_Down);
    QCOMPARE(currentRow(), 3);
    QTest::keyClick(dialog.table(), Qt::Key_Down); // nothing with z below
    QCOMPARE(currentRow(), 3);
    QTest::keyClick(dialog.table(), Qt::Key_Up);
    QCOMPARE(currentRow(), 0);
    QCOMPARE(selectedRows(), QList<int>{0});

    // A click on a row without z must leave the old selection standing, not clear it.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCentre(2));
    QCOMPARE(selectedRows(), QList<int>{0});
    // A double click is also a way to accept, so on a row without z it must neither close the
    // dialog nor take the row that is still selected.
    doubleClick(1);
    QVERIFY(dialog.isVisible());
    QCOMPARE(selectedRows(), QList<int>{0});
    QVERIFY(!dialog.chosenRow());
}

void FrequencyChooserTest::accepting_takes_the_selected_row_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Return") << QStringLiteral("Return");
    QTest::newRow("Usa questa frequenza") << QStringLiteral("button");
    QTest::newRow("double click") << QStringLiteral("double click");
}

void FrequencyChooserTest::accepting_takes_the_selected_row()
{
    QFETCH(QString, how);
    // Row 3 has z but no usable optimum. It can be taken all the same, because the z parameters
    // are what the dialog is asked for.
    FrequencyChooser& dialog =
        open({withoutZ(1e9), withZ(2e9), withoutZ(3e9), withZ(4e9, OptimumVerdict::OutOfRange)});
    QTest::keyClick(dialog.table(), Qt::Key_Down);
    QCOMPARE(currentRow(), 3);
    if (how == u"Return")
        QTest::keyClick(dialog.table(), Qt::Key_Return);
    else if (how == u"button")
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("UseFrequencyButton")),
                          Qt::LeftButton);
    else
        doubleClick(3);
    // The three ways of accepting must end alike: accepted, closed, and with a row to hand back.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // The index counts all rows of the file, those without z included: 3 here, although it is the
    // second row that can be selected.
    QCOMPARE(dialog.chosenRow(), std::optional<std::size_t>(3));
}

void FrequencyChooserTest::escape_and_annulla_take_no_row_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Esc") << true;
    QTest::newRow("Annulla") << false;
}

void FrequencyChooserTest::escape_and_annulla_take_no_row()
{
    QFETCH(bool, escape);
    FrequencyChooser& dialog = open({withZ(1e9), withZ(2e9)});
    // Moves the selection first, so that a row the user picked, and not just the one selected at
    // opening, is dropped on cancelling.
    QTest::keyClick(dialog.table(), Qt::Key_Down);
    if (escape)
        QTest::keyClick(dialog.table(), Qt::Key_Escape);
    else
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CancelButton")),
                          Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.chosenRow());
}

void FrequencyChooserTest::cell_texts_data()
{
    QTest::addColumn<FrequencyAnalysis>("row");
    QTest::addColumn<QStringList>("texts"); // Frequenza, K, X*, Pmax, μ, MAG/MSG, Esito
    QTest::addColumn<QStringList>("exact"); // the tooltips of μ and MAG/MSG

    auto add = [](const char* name, const FrequencyAnalysis& row, QStringList texts,
                  const QStringList& exact = {"", ""}) {
        for (QString& text : texts)
            text.replace(u'#', QLocale::system().decimalPoint());
        QTest::newRow(name) << row << texts << exact;
    };
    constexpr GainKind kMag = GainKind::MaximumAvailable;
    constexpr GainKind kMsg = GainKind::MaximumStable;
    add("Bounded", amplifier(withZ(1.5e9), 1.000001, kMag, 12.345),
        {"1#5 GHz", "15#00E-01", "12#50E+00", "25#00E-02", "1#000001", "12#3 (MAG)", ""},
        {"1.000001", "12.345 dB (MAG, guadagno massimo disponibile)"});
    add("Bounded, K infinite",
        amplifier(withZ(750e6, OptimumVerdict::Bounded, kInf), kInf, kMag, 0.04),
        {"750 MHz", "∞", "12#50E+00", "25#00E-02", "∞", "0#04 (MAG)", ""},
        {"Infinito: S12·S21 = 0 e S22 = Δ·conj(S11)",
         "0.04 dB (MAG, guadagno massimo disponibile)"});
    add("PotentiallyUnstable",
        amplifier(withZ(2e9, OptimumVerdict::PotentiallyUnstable, 0.5), 0.8, kMsg, 15.06),
        {"2 GHz", "50#00E-02", "", "", "0#8", "15#1 (MSG)", "Nessun massimo finito (K ≤ 1)"},
        {"0.8", "15.06 dB (MSG, guadagno massimo stabile)"});
    add("PotentiallyUnstable, K -inf",
        amplifier(withZ(2e9, OptimumVerdict::PotentiallyUnstable, -kInf), -kInf, kMsg, kInf),
        {"2 GHz", "-∞", "", "", "−∞", "∞ (MSG)", "Nessun massimo finito (K ≤ 1)"},
        {"Meno infinito: S12·S21 = 0 e S22 = Δ·conj(S11)",
         "Infinito (MSG, guadagno massimo stabile): S12 = 0"});
    FrequencyAnalysis noK = withZ(1e3, OptimumVerdict::NonPositiveR11);
    noK.optimum.hasRollettK = false;
    add("NonPositiveR11, z12 z21 = 0", noK,
        {"1 kHz", "—", "", "", "", "", "Nessun massimo finito (Re(z11) ≤ 0)"});
    add("NonPositiveR22",
        amplifier(withZ(0.0, OptimumVerdict::NonPositiveR22, -2.0), -0.5, kMsg, -kInf),
        {"0 Hz", "-20#00E-01", "", "", "−0#5", "−∞ (MSG)", "Nessun massimo finito (Re(z22) ≤ 0)"},
        {"-0.5", "Nessun guadagno (MSG, guadagno massimo stabile): S21 = 0"});
    add("OutOfRange", withZ(1e9, OptimumVerdict::OutOfRange, 3.0),
        {"1 GHz", "30#00E-01", "", "", "", "", "Fuori dal campo dei numeri"});
    add("Singular", withoutZ(1e9),
        {"1 GHz", "", "", "", "", "", "Nessuna z a questa frequenza: matrice singolare"});
    add("BeyondPrecision", withoutZ(1e9, ZVerdict::BeyondPrecision),
        {"1 GHz", "", "", "", "", "",
         "Nessuna z a questa frequenza: singolare entro la precisione del file"});
    add("NotFinite", withoutZ(1e9, ZVerdict::NotFinite),
        {"1 GHz", "", "", "", "", "", "Nessuna z a questa frequenza: valori non finiti"});
}

void FrequencyChooserTest::cell_texts()
{
    QFETCH(FrequencyAnalysis, row);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, exact);
    FrequencyChooser& dialog = open({withZ(1e6), row});
    const QAbstractItemModel& model = *dialog.table()->model();
    QStringList shown;
    for (int column = 0; column < model.columnCount(); ++column)
        shown << model.index(1, column).data().toString();
    QCOMPARE(shown, texts);
    // The exact figures, for the mouse and for a screen reader alike.
    for (const int column : {FrequencyTableModel::Mu, FrequencyTableModel::MaximumGain}) {
        const QModelIndex cell = model.index(1, column);
        const QString tip = exact[column - FrequencyTableModel::Mu];
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), tip);
        QCOMPARE(cell.data(Qt::AccessibleDescriptionRole).toString(), tip);
    }

    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
        headers << model.headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers,
             (QStringList{"Frequenza", "K", "X* [Ω]", "Pmax [W]", "μ", "MAG/MSG [dB]", "Esito"}));
    const auto alignment = [&model](int column) {
        return model.index(1, column).data(Qt::TextAlignmentRole).toInt() &
               Qt::AlignHorizontal_Mask;
    };
    for (int column = 0; column < 6; ++column)
        QCOMPARE(alignment(column), int(Qt::AlignRight));
}

void FrequencyChooserTest::frequency_axis_data()
{
    QTest::addColumn<QList<double>>("hz");
    QTest::addColumn<bool>("logarithmic");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("low");  // in the unit
    QTest::addColumn<double>("high"); // the same
    QTest::addColumn<int>("points");  // of each curve

    // The ends differ by a factor of 100, which calls for a log axis. The unit follows the highest
    // frequency, so 1 MHz to 100 MHz reads 1 to 100.
    QTest::newRow("span 100") << QList<double>{1e6, 10e6, 100e6} << true << "MHz" << 1.0 << 100.0
                              << 3;
    QTest::newRow("span 2") << QList<double>{1e9, 1.5e9, 2e9} << false << "GHz" << 1.0 << 2.0 << 3;
    // The limit belongs to the linear side: a ratio of exactly 10 is not yet logarithmic. The
    // highest value, 1000 Hz, sets the unit to kHz, and 100 Hz becomes 0.1.
    QTest::newRow("span of exactly a decade")
        << QList<double>{100.0, 1000.0} << false << "kHz" << 0.1 << 1.0 << 2;
    // A log axis has no place for 0 Hz: its point is left out.
    QTest::newRow("0 Hz and two decades")
        << QList<double>{0.0, 1e3, 1e5} << true << "kHz" << 1.0 << 100.0 << 2;
}

void FrequencyChooserTest::frequency_axis()
{
    QFETCH(QList<double>, hz);
    QFETCH(bool, logarithmic);
    QFETCH(QString, unit);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, points);
    std::vector<FrequencyAnalysis> rows;
    for (double f : hz)
        rows.push_back(withZ(f));
    // The plot lives inside the dialog that open() keeps in m_dialog, so the reference holds until
    // cleanup().
    const FrequencyPlot& plot = *open(rows).plot();
    QCOMPARE(plot.objectName(), QStringLiteral("FrequencyPlot"));
    QCOMPARE(plot.isLogarithmic(), logarithmic);
    QCOMPARE(plot.frequencyUnit(), unit);
    const QList<QAbstractAxis*> axes = plot.chart()->axes(Qt::Horizontal);
    QCOMPARE(axes.size(), 1);
    QCOMPARE(axes.front()->titleText(), QStringLiteral("Frequenza [%1]").arg(unit));
    if (logarithmic) {
        // The cast gives null for an axis of another class, so it tests the kind of axis before
        // the range is read.
        auto* axis = qobject_cast<QLogValueAxis*>(axes.front());
        QVERIFY(axis);
        QCOMPARE(axis->min(), low);
        QCOMPARE(axis->max(), high);
    } else {
        auto* axis = qobject_cast<QValueAxis*>(axes.front());
        QVERIFY(axis);
        QCOMPARE(axis->min(), low);
        QCOMPARE(axis->max(), high);
    }
    QCOMPARE(plot.powerPointCount(), points);
    QCOMPARE(plot.rollettKPointCount(), points);
}

// Rows 0 1 | 2 unstable | 3 4 | 5 no z | 6 with K infinite.
void FrequencyChooserTest::curves_have_points_only_where_defined_and_break_at_gaps()
{
    // Row 2 breaks Pmax but not K, because an unstable row still has a K. Row 5 breaks both. Row 6
    // has Pmax, but its infinite K has no place on an axis.
    FrequencyChooser& dialog =
        open({withZ(1e9), withZ(2e9), withZ(3e9, OptimumVerdict::PotentiallyUnstable, 0.9),
              withZ(4e9), withZ(5e9), withoutZ(6e9), withZ(7e9, OptimumVerdict::Bounded, kInf)});
    const FrequencyPlot& plot = *dialog.plot();
    // Pmax comes from rows 0, 1, 3, 4 and 6, and K from rows 0 to 4: five points each, though not
    // from the same rows.
    QCOMPARE(plot.powerPointCount(), 5);
    QCOMPARE(plot.rollettKPointCount(), 5);

    // Each line joins neighbours only; a lone point is a point, drawn by a
    // series without a pen.
    QList<QList<double>> powerLines, kLines;
    QList<double> powerDots;
    for (QAbstractSeries* series : plot.chart()->series()) {
        auto* xy = static_cast<QXYSeries*>(series);
        QList<double> xs;
        for (const QPointF& p : xy->points())
            xs << p.x();
        const bool joined = xy->pen().style() != Qt::NoPen;
        if (series->name() == u"Pmax" && joined)
            powerLines << xs;
        else if (series->name() == u"Pmax")
            powerDots << xs;
        else if (series->name() == u"K" && joined)
            kLines << xs;
    }
    // In GHz. Pmax at 7 has no neighbour on either side, so it must turn up among the dots and not
    // as a line of one point.
    QCOMPARE(powerLines, (QList<QList<double>>{{1.0, 2.0}, {4.0, 5.0}}));
    QCOMPARE(powerDots, QList<double>{7.0});
    // One line straight through 3 GHz, where Pmax is broken.
    QCOMPARE(kLines, (QList<QList<double>>{{1.0, 2.0, 3.0, 4.0, 5.0}}));
}

void FrequencyChooserTest::marker_follows_the_selection()
{
    FrequencyChooser& dialog = open({withoutZ(1e9), withZ(2e9), withoutZ(3e9), withZ(4e9)});
    const FrequencyPlot& plot = *dialog.plot();
    // Gives the x values of the marker's points, or an empty list when the marker is missing or
    // hidden, so a hidden marker with stale points cannot pass for a drawn one.
    auto markerX = [&plot]() -> QList<double> {
        for (QAbstractSeries* series : plot.chart()->series()) {
            if (series->name() == u"Frequenza scelta") {
                QList<double> xs;
                for (const QPointF& p : static_cast<QXYSeries*>(series)->points())
                    xs << p.x();
                return series->isVisible() ? xs : QList<double>{};
            }
        }
        return {};
    };
    QCOMPARE(plot.markerFrequencyHz(), std::optional(2e9));
    // Two points with the same x make an upright line, here at 2 GHz.
    QCOMPARE(markerX(), (QList<double>{2.0, 2.0}));
    QTest::keyClick(dialog.table(), Qt::Key_Down);
    QCOMPARE(plot.markerFrequencyHz(), std::optional(4e9));
    QCOMPARE(markerX(), (QList<double>{4.0, 4.0}));
    // Clearing the selection leaves the table's current index where it was, so this tells whether
    // the marker and the button follow the selection or the current row.
    dialog.table()->clearSelection();
    QVERIFY(!plot.markerFrequencyHz());
    QCOMPARE(markerX(), QList<double>{});
    QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("UseFrequencyButton"))->isEnabled());
}

void FrequencyChooserTest::power_axis_is_logarithmic_beyond_two_decades_data()
{
    QTest::addColumn<QList<double>>("pmax");
    QTest::addColumn<bool>("logarithmic");
    QTest::addColumn<int>("points");
    // From 0.1 to 1 is one decade and stays linear. The next case, from 0.1 to 1000, spans four
    // and goes logarithmic.
    QTest::newRow("a decade") << QList<double>{0.1, 0.5, 1.0} << false << 3;
    QTest::newRow("near K = 1") << QList<double>{0.1, 0.5, 1000.0} << true << 3;
    // z21 = 0 gives Pmax = 0, which a log axis has no place for.
    QTest::newRow("a zero among them") << QList<double>{0.0, 0.01, 100.0} << true << 2;
}

void FrequencyChooserTest::power_axis_is_logarithmic_beyond_two_decades()
{
    QFETCH(QList<double>, pmax);
    QFETCH(bool, logarithmic);
    QFETCH(int, points);
    std::vector<FrequencyAnalysis> rows;
    for (qsizetype k = 0; k < pmax.size(); ++k) {
        rows.push_back(withZ(1e9 * double(k + 1)));
        // Replaces the 0.25 W that withZ gives to a bounded row.
        rows.back().optimum.maxPower = pmax[k];
    }
    const FrequencyPlot& plot = *open(rows).plot();
    QCOMPARE(plot.isPowerLogarithmic(), logarithmic);
    QCOMPARE(plot.powerPointCount(), points);
    const QList<QAbstractAxis*> left = plot.chart()->axes(Qt::Vertical);
    // Any log axis on the vertical sides counts, so the linear case also checks that none of them
    // is logarithmic.
    bool logAxis = false;
    for (const QAbstractAxis* axis : left)
        logAxis = logAxis || axis->type() == QAbstractAxis::AxisTypeLogValue;
    QCOMPARE(logAxis, logarithmic);
}

FrequencyChooserTest::Drawn FrequencyChooserTest::drawn(const QString& curve) const
{
    // A curve is spread over several series of the same name, and the pen tells the lines from the
    // dots.
    Drawn d;
    for (QAbstractSeries* series : m_dialog->plot()->chart()->series()) {
        if (series->name() != curve)
            continue;
        auto* xy = static_cast<QXYSeries*>(series);
        if (xy->pen().style() != Qt::NoPen)
            d.lines << xy->points();
        else
            d.dots << xy->points();
    }
    return d;
}

std::pair<int, int> FrequencyChooserTest::pixelOf(const QPointF& value, const QString& curve) const
{
    // The plot hands out a const chart, but mapToPosition is not a const function. Nothing in the
    // chart is changed here.
    auto* chart = const_cast<QChart*>(m_dialog->plot()->chart());
    QAbstractSeries* series = nullptr;
    for (QAbstractSeries* s : chart->series()) {
        // The mapping goes by the axes of the series it is given. Pmax and K have different
        // scales, so a value must be mapped with a series of its own curve.
        if (s->name() == curve)
            series = s;
    }
    const QRectF area = chart->plotArea();
    const qreal ratio = m_dialog->plot()->devicePixelRatioF();
    const QPointF at = chart->mapToPosition(value, series);
    const int columns = static_cast<int>(std::ceil(area.width() * ratio));
    const int rows = static_cast<int>(std::ceil(area.height() * ratio));
    // Counted in device pixels, not logical ones: at a ratio of 2, a point 40.3 to the right of
    // the plot's left edge is in column 80. Rows are counted upwards from the bottom edge.
    const int column = static_cast<int>(std::floor((at.x() - area.left()) * ratio));
    const int row = static_cast<int>(std::floor((area.bottom() - at.y()) * ratio));
    // A value exactly at the axis maximum falls one past the end: with 600 columns it gives 600,
    // which belongs in column 599.
    return {std::clamp(column, 0, columns - 1), std::clamp(row, 0, rows - 1)};
}

QList<QList<QPointF>> FrequencyChooserTest::runsOf(const QString& curve) const
{
    const FrequencyPlot& plot = *m_dialog->plot();
    // Starts with one empty run, and a gap opens another only when the present one holds points.
    // Several rows without z in a row thus make a single break: two rows with z, two without and
    // one with give runs of 2 and 1.
    QList<QList<QPointF>> runs{{}};
    for (const FrequencyAnalysis& row : m_rows) {
        // A missing z is the one thing taken as a break. That suits rows from roughRows, where
        // every row with z has both a finite K and a Pmax; unstable rows or an infinite K would
        // need breaks of their own.
        if (row.conversion.verdict != ZVerdict::Available) {
            if (!runs.back().isEmpty())
                runs.append(QList<QPointF>());
            continue;
        }
        const double x = row.frequencyHz / unitHz(plot);
        runs.back() << QPointF(x, curve == u"K" ? row.optimum.rollettK : row.optimum.maxPower);
    }
    // Left over when the last row has no z, or when no row has one.
    if (runs.back().isEmpty())
        runs.removeLast();
    return runs;
}

// In every pixel column of the plot, each run's line keeps the first and
// the last of its points there and draws the lowest and highest values of
// all of them: it draws what all of them would, to within a pixel, from
// far fewer points.
void FrequencyChooserTest::expectColumnsExtremes(const QString& curve)
{
    const QList<QList<QPointF>> runs = runsOf(curve);
    const Drawn d = drawn(curve);
    // The series are in the order of the runs, so index r below means the same stretch of the file
    // in both lists.
    QCOMPARE(d.lines.size(), runs.size());
    QVERIFY(d.dots.isEmpty());
    const int columns = static_cast<int>(std::ceil(m_dialog->plot()->chart()->plotArea().width() *
                                                   m_dialog->plot()->devicePixelRatioF()));
    qsizetype points = 0;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const QList<QPointF>& all = runs[r];
        const QList<QPointF>& line = d.lines[r];
        // Finds a value by its exact x. That works because a drawn x comes from the same division
        // of the row's Hz by the unit, without any averaging or rounding of positions.
        std::map<double, double> values;
        for (const QPointF& p : all)
            values.emplace(p.x(), p.y());
        // Per column: the first and last points, the lowest and highest values.
        struct Column
        {
            QPointF first, last;
            double low, high;
            bool operator==(const Column&) const = default;
        };
        // The first point seen in a column sets all four fields, and later ones move the last
        // point and the extremes. It relies on points coming in order of frequency.
        auto columnsOf = [&](const QList<QPointF>& of) {
            std::map<int, Column> out;
            for (const QPointF& p : of) {
                const auto [at, fresh] =
                    out.emplace(pixelOf(p, curve).first, Column{p, p, p.y(), p.y()});
                at->second.last = p;
                at->second.low = std::min(at->second.low, p.y());
                at->second.high = std::max(at->second.high, p.y());
            }
            return out;
        };
        // Thinning may leave points out but must not make up new ones, such as a mean of
        // neighbours.
        for (const QPointF& p : line) {
            const auto found = values.find(p.x());
            QVERIFY2(found != values.end() && found->second == p.y(), "a point not in the file");
        }
        const std::map<int, Column> want = columnsOf(all);
        const std::map<int, Column> got = columnsOf(line);
        // The drawn points were just shown to be points of this run, so their columns are among
        // the wanted ones. With equal counts the two sets of columns are the same, and at() below
        // finds each column.
        QCOMPARE(got.size(), want.size());
        for (const auto& [column, whole] : want) {
            QVERIFY2(got.at(column) == whole,
                     qPrintable(QStringLiteral("%1, column %2").arg(curve).arg(column)));
        }
        points += line.size();
    }
    // A column needs at most four points: first, last, lowest and highest. Two runs can share the
    // column where one ends and the next begins, hence one more column for each run. With 600
    // columns and 4 runs the bound is 2416 points, against 29988 in the rows.
    QVERIFY(points <= 4 * (columns + runs.size()));
}

void FrequencyChooserTest::lines_are_drawn_from_each_pixel_columns_extremes_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<bool>("logSpaced");
    QTest::addColumn<bool>("logarithmic");

    QTest::newRow("linear axis") << 1e9 << 2e9 << false << false;
    // An analyser's even steps on a log axis: ever more points per column.
    QTest::newRow("log axis, even steps") << 10e6 << 18e9 << false << true;
    QTest::newRow("log axis, log steps") << 10e6 << 18e9 << true << true;
}

void FrequencyChooserTest::lines_are_drawn_from_each_pixel_columns_extremes()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(bool, logSpaced);
    QFETCH(bool, logarithmic);
    // Three breaks: one row, a run of rows, one row.
    std::set<int> gaps{5000, 20000};
    for (int i = 0; i < 10; ++i)
        gaps.insert(10000 + i);
    // With one decade at most, Pmax stays on a linear axis. The 12 gap rows split the rest into
    // four runs.
    FrequencyChooser& dialog = open(roughRows(30000, low, high, logSpaced, 1.0, 0, gaps));
    QCOMPARE(dialog.plot()->isLogarithmic(), logarithmic);
    // The count is of the points the curve is defined at, not of the fewer that are drawn after
    // thinning.
    QCOMPARE(dialog.plot()->powerPointCount(), 30000 - 12);
    expectColumnsExtremes(QStringLiteral("Pmax"));
    expectColumnsExtremes(QStringLiteral("K"));

    // Wider and taller: chosen again for the new pixels.
    const QRectF before = dialog.plot()->chart()->plotArea();
    dialog.resize(dialog.width() + 300, dialog.height() + 100);
    // The new layout arrives through the event loop, so this waits for it. It asks for 200 of the
    // 300 added pixels, since the plot area need not receive all of them.
    QTRY_VERIFY(dialog.plot()->chart()->plotArea().width() > before.width() + 200);
    expectColumnsExtremes(QStringLiteral("Pmax"));
    expectColumnsExtremes(QStringLiteral("K"));
}

void FrequencyChooserTest::dots_are_drawn_once_in_every_pixel_they_cover_data()
{
    QTest::addColumn<double>("powerDecades");
    QTest::addColumn<bool>("powerLogarithmic");
    // Half a decade keeps Pmax between about 0.32 and 1 W, well short of the log axis.
    QTest::newRow("linear Pmax") << 0.5 << false;
    QTest::newRow("log Pmax") << 4.0 << true;
}

// Too many breaks for lines: each pixel a curve's dots cover keeps one of them.
void FrequencyChooserTest::dots_are_drawn_once_in_every_pixel_they_cover()
{
    QFETCH(double, powerDecades);
    QFETCH(bool, powerLogarithmic);
    // Every 50th of 40000 rows is a gap, which leaves 800 runs of 49 points, 39200 in all.
    FrequencyChooser& dialog = open(roughRows(40000, 10e6, 18e9, false, powerDecades, 50));
    QCOMPARE(dialog.plot()->isPowerLogarithmic(), powerLogarithmic);
    for (const QString& curve : {QStringLiteral("Pmax"), QStringLiteral("K")}) {
        const Drawn d = drawn(curve);
        QVERIFY(d.lines.isEmpty());
        std::set<std::pair<int, int>> want;
        std::map<double, double> values;
        for (const QList<QPointF>& run : runsOf(curve)) {
            for (const QPointF& p : run) {
                want.insert(pixelOf(p, curve));
                values.emplace(p.x(), p.y());
            }
        }
        std::set<std::pair<int, int>> got;
        for (const QPointF& p : d.dots) {
            const auto found = values.find(p.x());
            QVERIFY2(found != values.end() && found->second == p.y(), "a point not in the file");
            got.insert(pixelOf(p, curve));
        }
        // Equality works both ways: no covered pixel is left empty and none is filled that the
        // rows do not reach.
        QVERIFY2(got == want, qPrintable(curve));
        // As many dots as distinct pixels means that no two dots share one.
        QCOMPARE(d.dots.size(), qsizetype(got.size()));
        // Shows that the rows were dense enough for the test to mean something: fewer than 19600
        // of the 39200 points are drawn.
        QVERIFY(d.dots.size() < qsizetype(values.size()) / 2);
    }
}

void FrequencyChooserTest::sampled_frequency_column_fits_every_rows_text_data()
{
    QTest::addColumn<Sweeps>("sweeps");
    // An analyser's: MHz then GHz, digits coming and going.
    QTest::newRow("10 MHz to 18 GHz") << Sweeps{{40000, 10e6, 449750.0}};
    QTest::newRow("odd steps in kHz") << Sweeps{{30000, 1e3, 0.37}};
    // The longest texts only well inside the file, none near its ends.
    QTest::newRow("a fine sweep between coarse ones")
        << Sweeps{{5000, 1e9, 1e5}, {20000, 1.5e9, 1234.567}, {5000, 1.6e9, 1e5}};
    QTest::newRow("1 million rows") << Sweeps{{1000000, 300e3, 6e3}};
}

void FrequencyChooserTest::sampled_frequency_column_fits_every_rows_text()
{
    QFETCH(Sweeps, sweeps);
    std::vector<FrequencyAnalysis> rows;
    for (const QList<double>& sweep : sweeps) {
        // The count is stored as a double beside the frequencies and is turned back into a whole
        // number here.
        for (int i = 0; i < static_cast<int>(sweep[0]); ++i)
            rows.push_back(withZ(sweep[1] + sweep[2] * i));
    }
    // Taken before the rows are moved into open(), after which the local vector can no longer be
    // relied on for its size.
    const int count = static_cast<int>(rows.size());
    FrequencyChooser& dialog = open(std::move(rows));
    const QTableView& table = *dialog.table();
    const QAbstractItemModel& model = *table.model();
    // The room the delegate leaves for the text before it elides it.
    const int margin =
        table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
    // The margin is taken off both sides of the cell, so a text exactly as wide as the room still
    // fits.
    const int room = table.columnWidth(0) - 2 * margin;
    const QFontMetrics metrics(table.font());
    // Every row of the smaller tables; of the largest a spread no sample takes.
    const int stride = count > 100000 ? 7 : 1;
    for (int row = 0; row < count; row += stride) {
        const QString text = model.index(row, 0).data().toString();
        // Stops at the first text that is too wide and reports the row, the text and both widths,
        // enough to see which form of number was missed.
        if (metrics.horizontalAdvance(text) > room)
            QFAIL(qPrintable(QStringLiteral("row %1, \"%2\": %3 pixels in %4")
                                 .arg(row)
                                 .arg(text)
                                 .arg(metrics.horizontalAdvance(text))
                                 .arg(room)));
    }
}

// As a file of 10^6 frequencies opens: on its first row with z, selected,
// in view and marked on the plot, whose curves hold a few points a pixel.
void FrequencyChooserTest::a_million_rows_open_on_the_first_with_z_and_mark_it()
{
    constexpr int kRows = 1000000;
    constexpr int kFirstWithZ = 1500;
    std::vector<FrequencyAnalysis> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        // Steps of 1 kHz from 1 MHz put the first row with z, index 1500, at 2.5 MHz and the last
        // row at 1000.999 MHz.
        const double hz = 1e6 + 1e3 * i;
        rows.push_back(i < kFirstWithZ ? withoutZ(hz) : withZ(hz));
    }
    FrequencyChooser& dialog = open(std::move(rows));
    QCOMPARE(dialog.table()->model()->rowCount(), kRows);
    QCOMPARE(currentRow(), kFirstWithZ);
    QCOMPARE(selectedRows(), QList<int>{kFirstWithZ});
    QVERIFY(dialog.table()->viewport()->rect().contains(rowCentre(kFirstWithZ)));
    QCOMPARE(QApplication::focusWidget(), dialog.table());
    const FrequencyPlot& plot = *dialog.plot();
    QVERIFY(plot.isLogarithmic());
    // Read from m_rows, because the local rows were moved into open().
    QCOMPARE(plot.markerFrequencyHz(), std::optional(m_rows[kFirstWithZ].frequencyHz));
    QCOMPARE(plot.powerPointCount(), kRows - kFirstWithZ);
    const int columns = static_cast<int>(std::ceil(plot.chart()->plotArea().width()));
    for (QAbstractSeries* series : plot.chart()->series()) {
        const QList<QPointF> points = static_cast<QXYSeries*>(series)->points();
        if (series->name() == u"Frequenza scelta") {
            QCOMPARE(points.size(), 2);
            for (const QPointF& p : points)
                QCOMPARE(p.x(), m_rows[kFirstWithZ].frequencyHz / unitHz(plot));
        }
        // The rows with z form one unbroken run for each curve, so no allowance for extra runs is
        // needed. The marker, with its two points, passes through the same check.
        QVERIFY2(points.size() <= 4 * columns, qPrintable(series->name()));
    }

    // Goes to the far end in one step, where the marker has to follow over almost the whole file.
    QTest::keyClick(dialog.table(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(currentRow(), kRows - 1);
    QCOMPARE(plot.markerFrequencyHz(), std::optional(m_rows.back().frequencyHz));
}

// The chart is normalized to port 2's reference. S11, referred to port 1's,
// is drawn as the impedance it stands for where the two differ: S11 = 0 on
// 75 Ω is Z = 75 Ω, Γ = 25 / 125 = 0.2 on 50 Ω; an open stays an open.
void FrequencyChooserTest::smith_curves_refer_s11_to_the_chart_s_reference()
{
    std::vector<FrequencyAnalysis> rows{withZ(1e9), withZ(2e9, OptimumVerdict::PotentiallyUnstable),
                                        withoutZ(3e9)};
    // The same z goes into all three rows, even the one marked as having none. The breaks checked
    // below can then come from the verdicts alone and not from missing numbers.
    for (FrequencyAnalysis& row : rows)
        row.conversion.z = {std::complex<double>(10, 5), std::complex<double>(2, 1),
                            std::complex<double>(40, -20), std::complex<double>(60, 10)};
    TouchstoneTwoPort file;
    file.referenceOhm = {75.0, 50.0};
    file.points = {{1e9, {std::complex<double>(0, 0), {}, {}, std::complex<double>(0.3, 0)}},
                   {2e9, {std::complex<double>(1, 0), {}, {}, std::complex<double>(0, 0.3)}},
                   {3e9, {std::complex<double>(-1, 0), {}, {}, std::complex<double>(0, 0)}}};
    std::vector<SmithCurve> curves = FrequencySmithCurves(rows, &file);
    QCOMPARE(curves.size(), std::size_t{3});
    // X* = 12.5: conj(60 + 10j - 100 / (10 + 17.5j)).
    const std::complex<double> load =
        std::conj(std::complex<double>(60, 10) - 100.0 / std::complex<double>(10, 17.5));
    QCOMPARE(curves[0].name, QStringLiteral("ZL ottimo"));
    QVERIFY(std::abs(curves[0].points[0] - load) < 1e-12);
    QVERIFY(std::isnan(curves[0].points[1].real())); // no finite optimum: a break
    QVERIFY(std::isnan(curves[0].points[2].real())); // no z
    QCOMPARE(curves[1].name, QStringLiteral("S11 come impedanza"));
    QCOMPARE(curves[1].values, SmithValues::Impedance);
    QCOMPARE(*ReflectionOfImpedance(curves[1].points[0], 50.0), std::complex<double>(0.2, 0));
    // S11 = 1 stands for an infinite impedance. It must come back as exactly 1 and not as NaN,
    // which infinity over infinity would give.
    QCOMPARE(*ReflectionOfImpedance(curves[1].points[1], 50.0), std::complex<double>(1, 0));
    // S11 = -1 is 0 Ω, and (0 - 50) / (0 + 50) = -1 whatever the reference. This row has no z, yet
    // its S11 is still drawn, as S comes straight from the file.
    QCOMPARE(*ReflectionOfImpedance(curves[1].points[2], 50.0), std::complex<double>(-1, 0));
    QCOMPARE(curves[2].name, QStringLiteral("S22"));
    QCOMPARE(curves[2].values, SmithValues::Reflection);
    // S22 is already referred to the chart's own reference, so its values pass through unchanged.
    QCOMPARE(curves[2].points[1], std::complex<double>(0, 0.3));
    // Every curve keeps one entry for each row, breaks included, so an index means the same
    // frequency in all three.
    for (const SmithCurve& curve : curves)
        QCOMPARE(curve.parameters, (std::vector<double>{1e9, 2e9, 3e9}));

    // One reference: S11 as it is; no S: only the load; no file: 50 Ω.
    file.referenceOhm = {50.0, 50.0};
    QCOMPARE(FrequencySmithCurves(rows, &file)[1].name, QStringLiteral("S11"));
    QCOMPARE(FrequencySmithCurves(rows, &file)[1].points[1], std::complex<double>(1, 0));
    // The same numbers read as Y parameters are no reflections, so both S curves go and the load,
    // which comes from the rows, stays.
    file.parameter = TouchstoneParameter::Y;
    QCOMPARE(FrequencySmithCurves(rows, &file).size(), std::size_t{1});
    // Opened without a file, the dialog has no reference to read and falls back to 50 Ω, with the
    // load as its one curve.
    FrequencyChooser& dialog = open(rows);
    QCOMPARE(dialog.smithChart()->reference(), 50.0);
    QCOMPARE(dialog.smithChart()->curves().size(), std::size_t{1});
}

namespace {

// An exact figure as the tooltips write it ("12.345 dB (MAG, ...)": the number first).
double leadingNumber(const QString& text)
{
    const std::string ascii = text.toStdString();
    double value = std::numeric_limits<double>::quiet_NaN();
    std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    return value;
}

// What port 1 shows with port 2 on gammaL, and port 2 with port 1 on gammaS.
std::complex<double> inputReflection(const TouchstonePoint& p, std::complex<double> gammaL)
{
    const auto& s = p.values;
    return s[0] + s[1] * s[2] * gammaL / (1.0 - s[3] * gammaL);
}

std::complex<double> outputReflection(const TouchstonePoint& p, std::complex<double> gammaS)
{
    const auto& s = p.values;
    return s[3] + s[1] * s[2] * gammaS / (1.0 - s[0] * gammaS);
}

} // namespace

// docs/amplificatore.s2p on 50 Ω both sides: μ > 1 exactly where K > 1 and
// |Δ| < 1; MSG is |S21| / |S12| as the file writes them; MAG is what the
// window's own analysis delivers with the simultaneous match, P = E² / (4
// Re ZS) · MAG; and the name follows the stability, which the file loses
// above 2 GHz and regains above 16 GHz.
void FrequencyChooserTest::amplifier_columns_of_the_sample_file()
{
    FrequencyChooser& dialog = openSample("amplificatore.s2p");
    const QAbstractItemModel& model = *dialog.table()->model();
    QCOMPARE(model.rowCount(), 36);
    QString names;
    for (int row = 0; row < model.rowCount(); ++row) {
        const TouchstonePoint& point = m_file.points[static_cast<std::size_t>(row)];
        const auto& s = point.values;
        const double k = m_rows[static_cast<std::size_t>(row)].optimum.rollettK;
        const bool stable = k > 1.0 && std::abs(s[0] * s[3] - s[1] * s[2]) < 1.0;
        const QModelIndex muCell = model.index(row, FrequencyTableModel::Mu);
        const double mu = leadingNumber(muCell.data(Qt::ToolTipRole).toString());
        QVERIFY2((mu > 1.0) == stable, qPrintable(muCell.data().toString()));
        QVERIFY(std::abs(mu - 1.0) > 1e-3); // no row of the file sits on the edge
        const QModelIndex gainCell = model.index(row, FrequencyTableModel::MaximumGain);
        const QString gain = gainCell.data().toString();
        const QString name = stable ? QStringLiteral(" (MAG)") : QStringLiteral(" (MSG)");
        names += stable ? u'A' : u'S';
        const double db = leadingNumber(gainCell.data(Qt::ToolTipRole).toString());
        QCOMPARE(gain, FormatDecibelFigure(db) + name);
        if (!stable) {
            QVERIFY(std::abs(db - 10.0 * std::log10(std::abs(s[2]) / std::abs(s[1]))) < 1e-12);
            continue;
        }
        // The match as the core finds it, its power from the analysis.
        const std::optional<ConjugateMatch> match =
            SimultaneousMatch({s[0], s[1], s[2], s[3]}, StabilityOf({s[0], s[1], s[2], s[3]}));
        QVERIFY(match);
        const auto impedance = [](std::complex<double> g) { return 50.0 * (1.0 + g) / (1.0 - g); };
        const std::complex<double> zs = impedance(match->gammaS);
        const std::complex<double> zl = impedance(match->gammaL);
        CircuitState state;
        SetTwoPort(state, {1.0, m_rows[static_cast<std::size_t>(row)].conversion.z});
        state.ReZe = zs.real();
        state.ImZe = zs.imag();
        state.ReZL = zl.real();
        state.ImZL = zl.imag();
        AnalyzeCircuit(state);
        ComputeLoadPower(state);
        const double mag = 10.0 * std::log10(state.P * 4.0 * zs.real());
        QVERIFY2(std::abs(db - mag) < 1e-9, qPrintable(QStringLiteral("%1 %2").arg(db).arg(mag)));
    }
    QCOMPARE(names, QString(4, u'A') + QString(28, u'S') + QString(4, u'A'));
}

// μ on K's axis, which grows to hold it, and the line at 1 that both share.
void FrequencyChooserTest::mu_is_drawn_beside_k_on_its_axis()
{
    std::vector<FrequencyAnalysis> rows;
    for (int i = 0; i < 5; ++i) {
        FrequencyAnalysis row = withZ(1e9 * (i + 1), OptimumVerdict::Bounded, 1.5);
        row.amplifier = {i != 2, GainKind::MaximumAvailable, i == 4 ? 6.0 : 1.2, 10.0};
        rows.push_back(row);
    }
    rows.push_back(withoutZ(6e9));
    const FrequencyPlot& plot = *open(rows).plot();
    QCOMPARE(plot.muPointCount(), 4);
    QAbstractAxis* kAxis = nullptr;
    QList<QAbstractAxis*> muAxes;
    QStringList names;
    for (QAbstractSeries* series : plot.chart()->series()) {
        if (!names.contains(series->name()))
            names << series->name();
        if (series->name() == u"K")
            kAxis = series->attachedAxes().back();
        if (series->name() == u"μ")
            muAxes << series->attachedAxes();
    }
    QCOMPARE(names, (QStringList{"Pmax", "K", "μ", "K = 1", "Frequenza scelta"}));
    QVERIFY(kAxis && muAxes.contains(kAxis));
    QCOMPARE(kAxis->titleText(), QStringLiteral("K, μ"));
    const auto* axis = qobject_cast<QValueAxis*>(kAxis);
    QVERIFY(axis && axis->min() <= 1.0 && axis->max() >= 6.0);
}

// On the Smith tab, the circles of the selected frequency: at 4 GHz, where
// the sample file is potentially unstable, each circle is where |Γin| = 1
// (the load's) or |Γout| = 1 (the source's), the textbook's formulas give
// its centre and radius, and its shaded side is the unstable one. They
// follow the selection, and go with it.
void FrequencyChooserTest::stability_circles_follow_the_selection()
{
    FrequencyChooser& dialog = openSample("amplificatore.s2p");
    SmithChart& chart = *dialog.smithChart();
    const auto circlesAt = [&chart](double hz) {
        for (const SmithCircle& circle : chart.circles())
            if (circle.parameterValue != hz)
                return false;
        return chart.circles().size() == 2;
    };
    QVERIFY(circlesAt(0.5e9));
    const QModelIndex at4 = dialog.table()->model()->index(7, 0);
    dialog.table()->selectionModel()->setCurrentIndex(at4, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
    QVERIFY(circlesAt(4e9));

    const TouchstonePoint& point = m_file.points[7];
    const auto& s = point.values;
    const std::complex<double> delta = s[0] * s[3] - s[1] * s[2];
    const QStringList words = chart.accessibleDescription().split(u'\n');
    for (const bool load : {true, false}) {
        const SmithCircle& circle = chart.circles()[load ? 0 : 1];
        const std::complex<double> own = load ? s[3] : s[0];
        const std::complex<double> other = load ? s[0] : s[3];
        const double a = std::norm(own) - std::norm(delta);
        const std::complex<double> centre = std::conj(own - delta * std::conj(other)) / a;
        const double radius = std::abs(s[1] * s[2]) / std::abs(a);
        QVERIFY(std::abs(circle.centre - centre) < 1e-12 * std::abs(centre));
        QVERIFY(std::abs(circle.radius - radius) < 1e-12 * radius);
        const auto reflection = [&](std::complex<double> gamma) {
            return std::abs(load ? inputReflection(point, gamma) : outputReflection(point, gamma));
        };
        const bool insideUnstable = circle.shade == SmithShade::Inside;
        for (int k = 0; k < 8; ++k) {
            const std::complex<double> towards = std::polar(1.0, k * std::numbers::pi / 4);
            const std::complex<double> on = circle.centre + circle.radius * towards;
            QVERIFY(std::abs(reflection(on) - 1.0) < 1e-9);
            const std::complex<double> inside = circle.centre + 0.99 * circle.radius * towards;
            const std::complex<double> outside = circle.centre + 1.01 * circle.radius * towards;
            QCOMPARE(reflection(inside) > 1.0, insideUnstable);
            QCOMPARE(reflection(outside) > 1.0, !insideUnstable);
        }
        // The centre and radius of the textbook, in words.
        const QString said = QStringLiteral("%1 a 4 GHz: centro Γ = %2, raggio %3, stabile %4")
                                 .arg(load ? QStringLiteral("stabilità del carico")
                                           : QStringLiteral("stabilità della sorgente"),
                                      FormatReflection(centre), FormatPlain(radius),
                                      insideUnstable ? QStringLiteral("all'esterno")
                                                     : QStringLiteral("all'interno"));
        QVERIFY2(words.contains(said) ||
                     words.contains(said + QStringLiteral(" (fuori dalla carta)")),
                 qPrintable(said + u'\n' + words.join(u'\n')));
    }
    // The load's circle crosses the chart there: it is drawn.
    QVERIFY(words.contains(QStringLiteral("stabilità del carico a 4 GHz: centro Γ = %1, raggio %2, "
                                          "stabile all'esterno")
                               .arg(FormatReflection(chart.circles()[0].centre),
                                    FormatPlain(chart.circles()[0].radius))));

    dialog.table()->clearSelection();
    QVERIFY(chart.circles().empty());
}

// S11 = 0, S12 S21 = 0.5 and |S22| = |Δ| = 0.5: |Γin| = |ΓL| / |2 - ΓL|, which
// is 1 on the line Re ΓL = 1 and below it left of the line. The circle that
// stands for it lies on the line within the view and shades its right side.
void FrequencyChooserTest::a_line_or_no_stable_load_is_drawn_as_a_huge_circle()
{
    const SMatrix s{0.0, 0.5, 1.0, 0.5};
    const std::vector<SmithCircle> circles = StabilitySmithCircles(s, 1e9);
    QVERIFY(!circles.empty());
    const SmithCircle& load = circles.front();
    QCOMPARE(load.name, QStringLiteral("stabilità del carico"));
    for (double y = -3.0; y <= 3.0; y += 0.5) {
        const double distance =
            std::abs(std::abs(std::complex<double>(1.0, y) - load.centre) - load.radius);
        QVERIFY2(distance < 1e-5, qPrintable(QString::number(distance)));
    }
    QCOMPARE(load.shade, SmithShade::Outside);
    QVERIFY(std::abs(std::complex<double>(1.01, 0.0) - load.centre) > load.radius);
    QVERIFY(std::abs(std::complex<double>(0.99, 2.0) - load.centre) < load.radius);
    QCOMPARE(load.words,
             QStringLiteral("quasi una retta, stabile dal lato del centro della carta"));

    // An open at port 1 and no feedback: |Γin| = 1 whatever the load, so no
    // load is stable, and the whole chart is shaded.
    const std::vector<SmithCircle> open = StabilitySmithCircles({1.0, 0.0, 2.0, 0.5}, 1e9);
    QVERIFY(!open.empty() && open.front().name == u"stabilità del carico");
    QCOMPARE(open.front().shade, SmithShade::Inside);
    QVERIFY(std::abs(open.front().centre) + 3.0 < open.front().radius);
    QCOMPARE(open.front().words, QStringLiteral("nessun Γ è stabile"));
}

// Noise rows at 1 and 2 GHz only, network rows from 0.5 to 3 GHz: NFmin
// and Γopt at the rows' own frequencies as the file gives them, halfway
// between them halfway in dB, magnitude and angle, and nothing beyond them.
void FrequencyChooserTest::noise_columns_between_the_noise_rows_and_empty_outside()
{
    m_file = ParseTouchstone("# GHz S MA R 50\n"
                             "0.5 0.6 -60 4 120 0.05 40 0.5 -40\n"
                             "1.0 0.6 -70 3.8 110 0.05 40 0.5 -45\n"
                             "1.5 0.6 -80 3.6 100 0.06 35 0.45 -55\n"
                             "2.0 0.5 -100 3 80 0.07 30 0.4 -70\n"
                             "2.5 0.5 -110 2.8 70 0.07 30 0.4 -75\n"
                             "3.0 0.5 -120 2.6 60 0.08 25 0.4 -80\n"
                             "1.0 1.2 0.3 40 0.4\n"
                             "2.0 1.6 0.5 60 0.3\n",
                             "rumore.s2p");
    FrequencyChooser& dialog = openFile();
    const auto& model = static_cast<const FrequencyTableModel&>(*dialog.table()->model());
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
        headers << model.headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Frequenza", "K", "X* [Ω]", "Pmax [W]", "μ", "MAG/MSG [dB]",
                                   "NFmin [dB]", "Γopt", "Esito"}));
    const int nf = model.section(FrequencyTableModel::MinimumNoise);
    const int gamma = model.section(FrequencyTableModel::OptimumSource);
    QCOMPARE(model.section(FrequencyTableModel::Verdict), 8);
    const auto texts = [&](int row, int role) {
        return QStringList{model.index(row, nf).data(role).toString(),
                           model.index(row, gamma).data(role).toString()};
    };
    for (const int outside : {0, 4, 5})
        QCOMPARE(texts(outside, Qt::DisplayRole), (QStringList{"", ""}));
    QCOMPARE(texts(1, Qt::DisplayRole), (QStringList{regional("1#2"), regional("0#300 ∠ 40#0°")}));
    QCOMPARE(texts(3, Qt::DisplayRole), (QStringList{regional("1#6"), regional("0#500 ∠ 60#0°")}));
    QCOMPARE(texts(2, Qt::DisplayRole), (QStringList{regional("1#4"), regional("0#400 ∠ 50#0°")}));
    // The exact figures for the mouse and for a screen reader.
    const QStringList exact = texts(1, Qt::ToolTipRole);
    QCOMPARE(exact, texts(1, Qt::AccessibleDescriptionRole));
    QCOMPARE(exact[0], QStringLiteral("1.2 dB"));
    QVERIFY2(exact[1].startsWith(u"0.3 ∠ 40") && exact[1].endsWith(u'°'), qPrintable(exact[1]));

    // A file without noise rows has no such columns.
    FrequencyChooser& plain = openSample("amplificatore.s2p");
    QCOMPARE(plain.table()->model()->columnCount(), 7);
}

// Γopt = 0 on port 1's 75 Ω is a 75 Ω source: on port 2's 50 Ω, Γ = 25 / 125.
// The table and the chart both give it there.
void FrequencyChooserTest::noise_of_a_file_with_two_references_is_on_port_2s()
{
    m_file = ParseTouchstone("[Version] 2.0\n# GHz S MA R 50\n[Number of Ports] 2\n"
                             "[Two-Port Data Order] 12_21\n[Number of Frequencies] 2\n"
                             "[Number of Noise Frequencies] 2\n[Reference] 75 50\n"
                             "[Network Data]\n"
                             "1 0.3 -60 0.05 40 4 120 0.4 -40\n"
                             "2 0.3 -80 0.06 35 3.5 100 0.4 -55\n"
                             "[Noise Data]\n1 1.0 0 0 10\n2 1.5 0 0 12\n[End]\n",
                             "rumore.ts");
    FrequencyChooser& dialog = openFile();
    const auto& model = static_cast<const FrequencyTableModel&>(*dialog.table()->model());
    QCOMPARE(model.index(0, model.section(FrequencyTableModel::OptimumSource)).data().toString(),
             regional("0#200 ∠ 0#0°"));
    const std::vector<SmithPoint>& points = dialog.smithChart()->points();
    const auto optimum = std::find_if(points.begin(), points.end(),
                                      [](const SmithPoint& p) { return p.name == u"Γopt"; });
    QVERIFY(optimum != points.end());
    QVERIFY(std::abs(optimum->value - 0.2) < 1e-15);
    QCOMPARE(optimum->values, SmithValues::Reflection);
}

// docs/transistore-rumore.s2p at 1 GHz: Γopt = 0.213 ∠ 54.1° and Rn = 0.1856 ·
// 50 Ω as its noise row gives them, and each circle where the noise factor
// F = Fmin + 4 rn |Γ - Γopt|² / ((1 - |Γ|²) |1 + Γopt|²) reads NFmin + 0.5, 1
// and 2 dB. At 2 GHz, that row's.
void FrequencyChooserTest::noise_circles_follow_the_selection()
{
    FrequencyChooser& dialog = openSample("transistore-rumore.s2p");
    SmithChart& chart = *dialog.smithChart();
    const auto select = [&](double hz) {
        for (std::size_t row = 0; row < m_rows.size(); ++row) {
            if (std::abs(m_rows[row].frequencyHz - hz) < 1.0)
                dialog.table()->selectionModel()->setCurrentIndex(
                    dialog.table()->model()->index(static_cast<int>(row), 0),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    };
    struct Noise
    {
        double hz, nfMin, magnitude, degrees, rn;
    };
    for (const Noise& row :
         {Noise{1e9, 1.19, 0.213, 54.1, 0.1856}, Noise{2e9, 1.81, 0.196, 139.9, 0.1640}}) {
        select(row.hz);
        const std::complex<double> optimum =
            std::polar(row.magnitude, row.degrees * std::numbers::pi / 180.0);
        const auto mark = std::find_if(chart.points().begin(), chart.points().end(),
                                       [](const SmithPoint& p) { return p.name == u"Γopt"; });
        QVERIFY(mark != chart.points().end());
        QVERIFY(std::abs(mark->value - optimum) < 1e-12);
        QCOMPARE(mark->parameterValue, row.hz);
        const auto figure = [&](std::complex<double> g) {
            const double f = std::pow(10.0, row.nfMin / 10.0) +
                             4.0 * row.rn * std::norm(g - optimum) /
                                 ((1.0 - std::norm(g)) * std::norm(1.0 + optimum));
            return 10.0 * std::log10(f);
        };
        QStringList noiseNames;
        const QStringList words = chart.accessibleDescription().split(u'\n');
        for (const SmithCircle& circle : chart.circles()) {
            QCOMPARE(circle.parameterValue, row.hz);
            if (!circle.name.startsWith(u"rumore"))
                continue;
            noiseNames << circle.name;
            const double step = circle.name.endsWith(regional("0#5 dB")) ? 0.5
                                : circle.name.endsWith(u"+ 1 dB")        ? 1.0
                                                                         : 2.0;
            for (int k = 0; k < 8; ++k) {
                const std::complex<double> on =
                    circle.centre + std::polar(circle.radius, k * std::numbers::pi / 4);
                QVERIFY(std::abs(figure(on) - (row.nfMin + step)) < 1e-9);
            }
            QVERIFY(words.contains(
                QStringLiteral("%1 a %2 GHz: centro Γ = %3, raggio %4, NF = %5 dB")
                    .arg(circle.name, row.hz == 1e9 ? QStringLiteral("1") : QStringLiteral("2"),
                         FormatReflection(circle.centre), FormatPlain(circle.radius),
                         FormatDecibelFigure(row.nfMin + step))));
        }
        QCOMPARE(noiseNames, (QStringList{regional("rumore NFmin + 0#5 dB"), "rumore NFmin + 1 dB",
                                          "rumore NFmin + 2 dB"}));
    }
}

// Creates the QApplication that the widgets need, then runs the private slots as tests, pairing
// each with its _data function where there is one.
QTEST_MAIN(FrequencyChooserTest)
#include "FrequencyChooserTest.moc"
