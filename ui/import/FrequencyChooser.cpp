// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyChooser.h"

#include "FrequencyPlot.h"
#include "FrequencySmithCircles.h"
#include "FrequencySmithCurves.h"
#include "FrequencyTableModel.h"
#include "NumberFormat.h"
#include "SmithChart.h"
#include "TouchstoneFile.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

QLabel* newLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QString eNote(double e, bool eFromBox)
{
    if (!eFromBox)
        return QStringLiteral("Il valore di E non è valido: Pmax è calcolato per E = 1 V.");
    return QStringLiteral("Pmax è calcolato per E = %1 V.").arg(ShortestRegionalText(e));
}

// Up to this many rows every text sizes its column; of a larger table the
// first and last kSampleEnds and kSampleSpread evenly between do, which
// finds the texts common to the file without making a million of them.
constexpr int kAllRows = 16384;
constexpr int kSampleEnds = 1024;
constexpr int kSampleSpread = 8192;

std::vector<int> sampledRows(int count)
{
    std::vector<int> rows;
    if (count <= kAllRows) {
        rows.resize(static_cast<std::size_t>(count));
        for (int row = 0; row < count; ++row)
            rows[static_cast<std::size_t>(row)] = row;
        return rows;
    }
    for (int row = 0; row < kSampleEnds; ++row)
        rows.push_back(row);
    const std::int64_t inner = count - 2 * kSampleEnds;
    for (std::int64_t k = 0; k < kSampleSpread; ++k)
        rows.push_back(kSampleEnds + static_cast<int>(k * inner / kSampleSpread));
    for (int row = count - kSampleEnds; row < count; ++row)
        rows.push_back(row);
    return rows;
}

// A frequency of a sampled table at its widest for its count of digits:
// every digit the widest and the unit the widest, so that no row the
// sample stands for is wider.
QString widestLike(QString text, const QFontMetrics& metrics)
{
    const auto advance = [&metrics](const QString& t) { return metrics.horizontalAdvance(t); };
    QChar digit = u'0';
    for (char16_t d = u'1'; d <= u'9'; ++d) {
        if (advance(QString(QChar(d))) > advance(QString(digit)))
            digit = QChar(d);
    }
    QString unit;
    for (const char* name : {"Hz", "kHz", "MHz", "GHz", "THz"}) {
        const QString candidate = QString::fromLatin1(name);
        if (advance(candidate) > advance(unit))
            unit = candidate;
    }
    const qsizetype blank = text.lastIndexOf(u' ');
    if (blank >= 0) {
        text.truncate(blank + 1);
        text += unit;
    }
    for (QChar& c : text) {
        if (c.isDigit())
            c = digit;
    }
    return text;
}

// Columns wide enough for their header and their longest text (of those
// sampled); the verdict takes what is left. Numbers all follow one mask; of
// the frequencies and verdicts the longest count of characters stands for
// the widest, close enough for a proportional font. Gives the width every
// text would want.
int sizeColumns(QTableView& table, const FrequencyTableModel& model)
{
    const QFontMetrics metrics(table.font());
    const QHeaderView& header = *table.horizontalHeader();
    const int padding =
        2 * table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) +
        metrics.horizontalAdvance(QLatin1Char('0')) * 2;
    const std::vector<int> rows = sampledRows(model.rowCount());
    const bool sampled = static_cast<int>(rows.size()) < model.rowCount();
    using Column = FrequencyTableModel::Column;
    auto longest = [&model, &rows](Column column) {
        const int section = model.section(column);
        QString widest;
        for (const int row : rows) {
            QString text = model.data(model.index(row, section)).toString();
            if (text.size() > widest.size())
                widest = std::move(text);
        }
        return widest;
    };
    auto wanted = [&](Column column, const QString& sample) {
        const QString title = model.headerData(model.section(column), Qt::Horizontal).toString();
        const int headerWidth =
            header.fontMetrics().horizontalAdvance(title) +
            4 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
        return std::max(headerWidth, metrics.horizontalAdvance(sample) + padding);
    };
    int total = 0;
    auto fit = [&](Column column, const QString& sample) {
        const int section = model.section(column);
        if (section < 0)
            return;
        const int width = wanted(column, sample);
        table.setColumnWidth(section, width);
        total += width;
    };
    const QString frequency = longest(FrequencyTableModel::Frequency);
    fit(FrequencyTableModel::Frequency, sampled ? widestLike(frequency, metrics) : frequency);
    const QString point = QLocale::system().decimalPoint();
    const QString number = QStringLiteral("-88") + point + QStringLiteral("88E-888");
    fit(FrequencyTableModel::RollettK, number);
    fit(FrequencyTableModel::Reactance, number);
    fit(FrequencyTableModel::MaxPower, number);
    // The amplifier's figures at their widest but for the rare μ that needs
    // more digits to differ from 1 (its tooltip has them all).
    fit(FrequencyTableModel::Mu, QStringLiteral("−8") + point + QStringLiteral("888E+88"));
    fit(FrequencyTableModel::MaximumGain,
        QStringLiteral("−888") + point + QStringLiteral("8 (MAG)"));
    fit(FrequencyTableModel::MinimumNoise, QStringLiteral("88") + point + QStringLiteral("8"));
    fit(FrequencyTableModel::OptimumSource,
        QStringLiteral("0") + point + QStringLiteral("888 ∠ −188") + point + QStringLiteral("8°"));
    return total + wanted(FrequencyTableModel::Verdict, longest(FrequencyTableModel::Verdict));
}

} // namespace

FrequencyChooser::FrequencyChooser(const std::vector<FrequencyAnalysis>& rows, double e,
                                   bool eFromBox, const QString& fileName,
                                   const TouchstoneTwoPort* file, QWidget* parent)
    : QDialog(parent), m_rows(rows)
{
    setObjectName(QStringLiteral("FrequencyChooser"));
    setWindowTitle(QStringLiteral("Scegli la frequenza"));
    setMinimumSize(720, 520);

    auto* heading =
        newLabel("FrequencyHeading",
                 QStringLiteral("Frequenze di %1: scegli quella da cui prendere i parametri z.")
                     .arg(fileName),
                 this);
    auto* note = newLabel("ENote", eNote(e, eFromBox), this);

    auto* model = new FrequencyTableModel(m_rows, file, this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("FrequencyTable"));
    m_table->setAccessibleName(QStringLiteral("Frequenze del file"));
    // Fixed heights, set before the rows come: nothing walks 10^6 rows to
    // size them, nor tells each of them of its size.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->setModel(model);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setTabKeyNavigation(false); // Tab goes on to the buttons
    m_table->setWordWrap(false);
    m_table->setCornerButtonEnabled(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setHighlightSections(false);
    const int columnsWidth = sizeColumns(*m_table, *model);

    m_plot = new FrequencyPlot(m_rows, this);
    m_plot->setMinimumHeight(180);
    // The tabs before the chart in the focus chain: table, tabs, chart, buttons.
    m_tabs = new QTabWidget(this);
    m_smith = new SmithChart(this);
    m_smith->setObjectName(QStringLiteral("FrequencySmithChart"));
    m_smith->setReference(file ? file->referenceOhm[1] : 50.0);
    m_file = file;
    m_tabs->setObjectName(QStringLiteral("FrequencyPlotTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->addTab(m_plot, QStringLiteral("Pmax e K"));
    m_tabs->addTab(m_smith, QStringLiteral("Carta di Smith"));
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_tabs->widget(index) == m_smith)
            fillSmithChart();
    });

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("FrequencySplitter"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_table);
    splitter->addWidget(m_tabs);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_use =
        buttons->addButton(QStringLiteral("Usa questa frequenza"), QDialogButtonBox::AcceptRole);
    m_use->setObjectName(QStringLiteral("UseFrequencyButton"));
    m_use->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(note);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);

    // Wide enough for every text of the table, where the screen allows.
    const QMargins margins = layout->contentsMargins();
    const int wanted = columnsWidth + 2 * m_table->frameWidth() +
                       m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_table) +
                       margins.left() + margins.right();
    int width = std::max(wanted, 800);
    if (const QScreen* shown = parent ? parent->screen() : QGuiApplication::primaryScreen())
        width = std::min(width, shown->availableGeometry().width() * 9 / 10);
    resize(std::max(width, minimumWidth()), 600);

    connect(m_use, &QPushButton::clicked, this, &FrequencyChooser::onUseClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FrequencyChooser::onSelectionChanged);
    connect(m_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && (index.flags() & Qt::ItemIsEnabled))
            onUseClicked();
    });
    // Accepted once and shown again, a cancel must not leave the old row.
    connect(this, &QDialog::rejected, this, [this] { m_chosen.reset(); });

    // The view scrolls to its current row when it is first shown.
    if (const std::optional<std::size_t> first = FirstWithZ(m_rows)) {
        const QModelIndex start = model->index(static_cast<int>(*first), 0);
        m_table->selectionModel()->setCurrentIndex(start, QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
    }
    onSelectionChanged();
    m_table->setFocus();
}

std::optional<std::size_t> FrequencyChooser::chosenRow() const
{
    return m_chosen;
}

void FrequencyChooser::onSelectionChanged()
{
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    const bool any = !selected.isEmpty();
    m_use->setEnabled(any);
    m_plot->markFrequency(
        any ? std::optional(m_rows[static_cast<std::size_t>(selected.front().row())].frequencyHz)
            : std::nullopt);
    markSmithChart(any ? std::optional(static_cast<std::size_t>(selected.front().row()))
                       : std::nullopt);
}

SmithChart* FrequencyChooser::smithChart()
{
    fillSmithChart();
    return m_smith;
}

void FrequencyChooser::fillSmithChart()
{
    if (m_smithFilled)
        return;
    m_smithFilled = true;
    m_smith->setCurves(FrequencySmithCurves(m_rows, m_file));
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    markSmithChart(selected.isEmpty()
                       ? std::nullopt
                       : std::optional(static_cast<std::size_t>(selected.front().row())));
}

std::optional<SMatrix> FrequencyChooser::scatteringAt(std::size_t row) const
{
    if (!m_file || m_file->points.size() != m_rows.size() || row >= m_rows.size())
        return std::nullopt;
    return ScatteringAtPort2(*m_file, m_file->points[row], m_rows[row].conversion);
}

// Each curve's point at the selected row, where it has one, and the row's
// circles; until the curves are made, nothing.
void FrequencyChooser::markSmithChart(std::optional<std::size_t> row)
{
    if (!m_smithFilled)
        return;
    std::vector<SmithPoint> marks;
    std::vector<SmithCircle> circles;
    if (row) {
        if (const std::optional<SMatrix> s = scatteringAt(*row))
            circles = StabilitySmithCircles(*s, m_rows[*row].frequencyHz);
        for (const SmithCurve& curve : m_smith->curves()) {
            if (*row >= curve.points.size())
                continue;
            const std::complex<double> value = curve.points[*row];
            if (std::isnan(value.real()) || std::isnan(value.imag()))
                continue;
            marks.push_back({curve.name, curve.colour, curve.values, value,
                             SmithParameter::FrequencyHz, m_rows[*row].frequencyHz});
        }
        // With the file's noise at that frequency: Γopt and its circles.
        const double hz = m_rows[*row].frequencyHz;
        if (const std::optional<NoiseParameters> noise =
                m_file ? NoiseAtPort2(*m_file, hz) : std::nullopt) {
            marks.push_back(OptimumSourcePoint(*noise, hz));
            std::vector<SmithCircle> noiseCircles =
                NoiseSmithCircles(*noise, m_file->referenceOhm[1], hz);
            circles.insert(circles.end(), std::make_move_iterator(noiseCircles.begin()),
                           std::make_move_iterator(noiseCircles.end()));
        }
    }
    m_smith->setPoints(std::move(marks));
    m_smith->setCircles(std::move(circles));
}

void FrequencyChooser::onUseClicked()
{
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const int row = selected.front().row();
    if (!(m_table->model()->flags(selected.front()) & Qt::ItemIsEnabled))
        return;
    m_chosen = static_cast<std::size_t>(row);
    accept();
}
