// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmplifierPanel.h"

#include "AmplifierNetworksModel.h"
#include "AmplifierSmithPaths.h"
#include "AmplifierTexts.h"
#include "DialogControls.h"
#include "FrequencyFormat.h"
#include "MatchingFormat.h"
#include "MatchingTableModel.h"
#include "NumberFormat.h"
#include "ResultFormat.h"
#include "SmithChart.h"
#include "SpiceNetlist.h"
#include "StabilityFactorText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString kNone = QStringLiteral("—");

QTableView* newTable(const char* name, const QString& accessibleName, AmplifierNetworksModel* model,
                     QWidget* parent)
{
    QTableView* table = NewTable(name, accessibleName, model, parent);
    // Q, the last, takes what is left: a stretched last section never
    // falls below the default size, which would ask for a scroll bar.
    table->horizontalHeader()->setSectionResizeMode(AmplifierNetworksModel::Q,
                                                    QHeaderView::Stretch);
    // Two lines a row.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(2 * table->fontMetrics().height() + 8);
    return table;
}

// Room for the header and rows networks, no more.
void fitHeight(QTableView* table, int rows)
{
    const int rowHeight = table->verticalHeader()->defaultSectionSize();
    table->setFixedHeight(rows * rowHeight + table->fontMetrics().height() + 8 +
                          2 * table->frameWidth() + 4);
}

void selectRow(QTableView* table, std::optional<std::size_t> kept, std::size_t rows)
{
    if (rows == 0)
        return;
    const int row = kept && *kept < rows ? static_cast<int>(*kept) : 0;
    table->selectionModel()->setCurrentIndex(table->model()->index(row, 0),
                                             QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
}

} // namespace

AmplifierPanel::AmplifierPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AmplifierPanel"));

    // Three columns of captions and values: stability, gain and match, powers.
    auto* values = new QGridLayout;
    struct Row
    {
        const char* caption;
        const char* name;
        QLabel** value;
        QLabel** captionLabel;
    };
    const Row columns[3][4] = {
        {{"Stabilità", "AmplifierStability", &m_stability, nullptr},
         {"K", "AmplifierRollettK", &m_rollettK, nullptr},
         {"μ", "AmplifierMu", &m_mu, nullptr},
         {"|Δ|", "AmplifierDelta", &m_delta, nullptr}},
        {{"Guadagno massimo", "AmplifierGain", &m_gain, nullptr},
         {"ZS", "AmplifierSourceImpedance", &m_sourceImpedance, nullptr},
         {"ZL", "AmplifierLoadImpedance", &m_loadImpedance, nullptr},
         {nullptr, nullptr, nullptr, nullptr}},
        {{"Pavs = E²/(4·Rg)", "AmplifierAvailablePower", &m_availablePower, nullptr},
         {"P = Pavs·MAG", "AmplifierMatchedPower", &m_matchedPower, nullptr},
         {"P con i valori esatti", "AmplifierPartsPower", &m_partsPower, &m_partsPowerCaption},
         {"P peggiore", "AmplifierWorstPower", &m_worstPower, &m_worstPowerCaption}},
    };
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 4; ++row) {
            const Row& r = columns[column][row];
            if (!r.caption)
                continue;
            QLabel* caption = NewLabel("", QString::fromUtf8(r.caption), this);
            *r.value = NewValue(r.name, caption, this);
            if (r.captionLabel)
                *r.captionLabel = caption;
            values->addWidget(caption, row, 2 * column);
            values->addWidget(*r.value, row, 2 * column + 1);
        }
        values->setColumnStretch(2 * column + 1, 1);
    }
    values->setHorizontalSpacing(12);

    m_inputModel = new AmplifierNetworksModel(AmplifierNetworksModel::Side::Input, this);
    m_loadModel = new AmplifierNetworksModel(AmplifierNetworksModel::Side::Load, this);
    auto* inputCaption =
        NewLabel("InputNetworkCaption", QStringLiteral("Reti d'ingresso, da Rg a ZS"), this);
    m_inputTable = newTable("InputNetworkTable",
                            QStringLiteral("Reti di adattamento dell'ingresso, da Rg a ZS"),
                            m_inputModel, this);
    auto* loadCaption =
        NewLabel("LoadNetworkCaption", QStringLiteral("Reti del carico, da R0 a ZL"), this);
    m_loadTable =
        newTable("LoadNetworkTable", QStringLiteral("Reti di adattamento del carico, da R0 a ZL"),
                 m_loadModel, this);
    inputCaption->setBuddy(m_inputTable);
    loadCaption->setBuddy(m_loadTable);
    auto* tables = new QHBoxLayout;
    for (const auto& [caption, table] :
         {std::pair{inputCaption, m_inputTable}, std::pair{loadCaption, m_loadTable}}) {
        auto* side = new QVBoxLayout;
        side->addWidget(caption);
        side->addWidget(table);
        tables->addLayout(side, 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(values);
    layout->addLayout(tables);

    for (QTableView* table : {m_inputTable, m_loadTable})
        connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &AmplifierPanel::onSelectionChanged);
    clear();
}

void AmplifierPanel::setCharts(SmithChart* load, SmithChart* source)
{
    m_loadChart = load;
    m_sourceChart = source;
}

void AmplifierPanel::clear()
{
    m_shown = false;
    m_evaluation = {};
    m_powers = {};
    for (QLabel* label :
         {m_stability, m_rollettK, m_mu, m_delta, m_gain, m_sourceImpedance, m_loadImpedance,
          m_availablePower, m_matchedPower, m_partsPower, m_worstPower})
        SetValue(label, kNone, QString());
    m_partsPowerCaption->setText(QStringLiteral("P con i valori esatti"));
    m_worstPowerCaption->setVisible(false);
    m_worstPower->setVisible(false);
    m_inputModel->clear();
    m_loadModel->clear();
    fitHeight(m_inputTable, 2);
    fitHeight(m_loadTable, 2);
    onSelectionChanged();
}

void AmplifierPanel::setEvaluation(const TwoPort& twoPort, const AmplifierEvaluation& evaluation,
                                   const QString& valuesName, const QString& sourceText,
                                   bool fileSource)
{
    const std::optional<std::size_t> keptInput = selectedInputNetwork();
    const std::optional<std::size_t> keptLoad = selectedLoadNetwork();
    m_twoPort = twoPort;
    m_evaluation = evaluation;
    m_valuesName = valuesName;
    m_sourceText = sourceText;
    m_fileSource = fileSource;
    m_shown = true;
    const AmplifierDesign& d = m_evaluation.design;
    const bool hasS = d.verdict == AmplifierVerdict::UnconditionallyStable ||
                      d.verdict == AmplifierVerdict::PotentiallyUnstable;
    if (hasS) {
        const Stability& s = d.stability;
        SetValue(m_stability, StabilityVerdictText(s),
                 QStringLiteral("μ = %1; μ′ = %2").arg(FactorExact(s.mu), FactorExact(s.muPrime)));
        SetValue(m_rollettK, StabilityFactorText(s.k), StabilityFactorExact(s.k));
        SetValue(m_mu, StabilityFactorText(s.mu), FactorExact(s.mu));
        SetValue(m_delta, StabilityFactorText(std::abs(s.delta)), FactorExact(std::abs(s.delta)));
        SetValue(m_gain, MaximumGainText(d.gain), MaximumGainExact(d.gain));
    } else {
        for (QLabel* label : {m_stability, m_rollettK, m_mu, m_delta, m_gain})
            SetValue(label, kNone, QString());
    }
    if (d.verdict == AmplifierVerdict::UnconditionallyStable) {
        SetValue(m_sourceImpedance, FormatImpedance(d.sourceImpedance),
                 ExactImpedance(d.sourceImpedance));
        SetValue(m_loadImpedance, FormatImpedance(d.loadImpedance),
                 ExactImpedance(d.loadImpedance));
        SetValue(m_availablePower, FormatSi(d.availablePower, "W"),
                 ExactFigure(d.availablePower, "W"));
        SetValue(m_matchedPower, FormatSi(d.matchedLoadPower, "W"),
                 ExactFigure(d.matchedLoadPower, "W"));
    } else {
        for (QLabel* label : {m_sourceImpedance, m_loadImpedance, m_availablePower, m_matchedPower})
            SetValue(label, kNone, QString());
    }
    const std::optional<PreferredSeries> series = m_evaluation.series;
    m_partsPowerCaption->setText(QStringLiteral("P con i valori %1").arg(valuesName));
    if (series)
        m_worstPowerCaption->setText(
            QStringLiteral("P peggiore (%1)").arg(ToleranceText(SeriesTolerance(*series))));
    // Exact values have no tolerance.
    m_worstPowerCaption->setVisible(series.has_value());
    m_worstPower->setVisible(series.has_value());

    m_inputModel->setRows(m_evaluation.inputRows, series);
    m_loadModel->setRows(m_evaluation.loadRows, series);
    // Both as tall as the longer list, two rows at least: four networks at most.
    const int rows = static_cast<int>(
        std::max({m_evaluation.inputRows.size(), m_evaluation.loadRows.size(), std::size_t(2)}));
    fitHeight(m_inputTable, rows);
    fitHeight(m_loadTable, rows);
    // Once, with both rows chosen, rather than once per table.
    m_selecting = true;
    selectRow(m_inputTable, keptInput, m_evaluation.inputRows.size());
    selectRow(m_loadTable, keptLoad, m_evaluation.loadRows.size());
    m_selecting = false;
    fitTablesWidth();
    onSelectionChanged();
}

std::optional<std::size_t> AmplifierPanel::selectedInputNetwork() const
{
    return SelectedRow(m_inputTable);
}

std::optional<std::size_t> AmplifierPanel::selectedLoadNetwork() const
{
    return SelectedRow(m_loadTable);
}

std::optional<InputParts> AmplifierPanel::selectedInputParts() const
{
    const std::optional<std::size_t> row = selectedInputNetwork();
    if (!m_shown || !row)
        return std::nullopt;
    return BuiltInputParts(m_evaluation, *row);
}

std::optional<PartSet> AmplifierPanel::selectedLoadParts() const
{
    const std::optional<std::size_t> row = selectedLoadNetwork();
    if (!m_shown || !row)
        return std::nullopt;
    return BuiltLoadParts(m_evaluation, *row);
}

bool AmplifierPanel::hasParts() const
{
    return selectedInputParts() && selectedLoadParts();
}

void AmplifierPanel::onSelectionChanged()
{
    if (m_selecting)
        return;
    const std::optional<InputParts> input = selectedInputParts();
    const std::optional<PartSet> load = selectedLoadParts();
    const AmplifierDesign& d = m_evaluation.design;
    const bool rounded = m_evaluation.series.has_value();
    m_powers = {};
    if (input && load)
        m_powers = EvaluateAmplifierPowers(m_twoPort, m_evaluation, *selectedInputNetwork(),
                                           *selectedLoadNetwork());
    const QString notWorkedOut =
        m_shown && input && load ? QStringLiteral("non calcolabile") : kNone;
    if (m_powers.power) {
        const double ratio = *m_powers.power / d.matchedLoadPower;
        // Exact parts give Pavs·MAG itself: no dB to tell.
        SetValue(m_partsPower,
                 rounded ? QStringLiteral("%1 (%2)").arg(FormatSi(*m_powers.power, "W"),
                                                         FormatDecibels(ratio))
                         : FormatSi(*m_powers.power, "W"),
                 QStringLiteral("%1; P / (Pavs·MAG) = %2")
                     .arg(ExactFigure(*m_powers.power, "W"), ShortestRoundTrip(ratio)));
    } else {
        SetValue(m_partsPower, notWorkedOut, QString());
    }
    if (m_powers.worstPower) {
        const double ratio = *m_powers.worstPower / d.matchedLoadPower;
        SetValue(m_worstPower,
                 QStringLiteral("%1 (%2)").arg(FormatSi(*m_powers.worstPower, "W"),
                                               FormatDecibels(ratio)),
                 QStringLiteral("%1; P / (Pavs·MAG) = %2")
                     .arg(ExactFigure(*m_powers.worstPower, "W"), ShortestRoundTrip(ratio)));
    } else {
        SetValue(m_worstPower, notWorkedOut, QString());
    }

    if (m_loadChart && m_sourceChart) {
        if (m_shown) {
            m_loadChart->setReference(d.r0);
            m_sourceChart->setReference(d.rg);
            const AmplifierSmithItems loadItems = LoadSideItems(d, load, m_valuesName, rounded);
            const AmplifierSmithItems sourceItems =
                SourceSideItems(d, m_twoPort.z, input, m_valuesName, rounded);
            for (const auto& [chart, items] :
                 {std::pair{m_loadChart, &loadItems}, std::pair{m_sourceChart, &sourceItems}}) {
                chart->setCurves({});
                chart->setArcs(items->arcs);
                chart->setPoints(items->points);
                chart->setCircles(items->circles);
            }
        } else {
            m_loadChart->clear();
            m_sourceChart->clear();
        }
    }
    emit partsChanged();
}

// Each table as wide as its columns ask, where the screen allows: the
// dialog grows to hold them.
void AmplifierPanel::fitTablesWidth()
{
    const QScreen* screen = window()->screen();
    const int cap = screen ? screen->availableGeometry().width() * 9 / 20 - 24 : 600;
    for (QTableView* table : {m_inputTable, m_loadTable}) {
        // From the contents, not the sections: those follow only at the next layout.
        const QHeaderView* header = table->horizontalHeader();
        const QAbstractItemView* view = table; // QTableView keeps it protected
        int width = 2 * table->frameWidth();
        for (int column = 0; column < header->count(); ++column)
            width += std::max(header->sectionSizeHint(column), view->sizeHintForColumn(column));
        table->setMinimumWidth(std::min(width, cap));
    }
}

QString AmplifierPanel::partsListText() const
{
    const std::optional<InputParts> input = selectedInputParts();
    const std::optional<PartSet> load = selectedLoadParts();
    if (!input || !load)
        return {};
    const AmplifierDesign& d = m_evaluation.design;
    const std::optional<PreferredSeries> series = m_evaluation.series;
    const QString frequency = FrequencyText(d.frequencyHz);
    QStringList lines;
    lines << QStringLiteral("Amplificatore a %1, R0 = %2, Rg = %3 (valori %4)")
                 .arg(frequency, FormatSi(d.r0, "Ω"), FormatSi(d.rg, "Ω"), m_valuesName);
    if (m_fileSource)
        lines << QStringLiteral("Parametri z: %1").arg(m_sourceText);
    lines << QStringLiteral("Generatore reale E con Rg: adattamento coniugato simultaneo");
    lines << QStringLiteral("Stabilità: %1; K = %2, μ = %3, |Δ| = %4")
                 .arg(StabilityVerdictText(d.stability), StabilityFactorText(d.stability.k),
                      StabilityFactorText(d.stability.mu),
                      StabilityFactorText(std::abs(d.stability.delta)));
    lines << QStringLiteral("%1; ZS = %2, ZL = %3")
                 .arg(MaximumGainText(d.gain), FormatImpedance(d.sourceImpedance),
                      FormatImpedance(d.loadImpedance));
    lines << QStringLiteral("Pavs = E²/(4·Rg) = %1; P = Pavs·MAG = %2")
                 .arg(FormatSi(d.availablePower, "W"), FormatSi(d.matchedLoadPower, "W"));
    const auto network = [&](const QString& heading, const std::vector<AmplifierNetworkRow>& rows,
                             std::size_t row, AmplifierNetworksModel::Side side,
                             const QString& end) {
        const AmplifierNetworkRow& r = rows[row];
        lines << heading.arg(AmplifierOrientationText(r.network.orientation, side));
        const auto [first, second] = AmplifierElements(r);
        int number = 1;
        for (const AmplifierElement& e : {first, second}) {
            if (e.exact.kind == PartKind::None)
                continue;
            QString line =
                QStringLiteral("  %1. %2").arg(number++).arg(ElementText({e.exact, e.series}, 4));
            if (series)
                line += QStringLiteral(" (%1: %2)")
                            .arg(m_valuesName, PartValueText(e.rounded, SeriesDigits(*series)));
            lines << line;
        }
        lines << end;
    };
    network(QStringLiteral("Rete d'ingresso dalla porta 1: %1"), m_evaluation.inputRows,
            *selectedInputNetwork(), AmplifierNetworksModel::Side::Input,
            QStringLiteral("  Rg = %1").arg(FormatSi(d.rg, "Ω")));
    network(QStringLiteral("Rete del carico dalla porta 2: %1"), m_evaluation.loadRows,
            *selectedLoadNetwork(), AmplifierNetworksModel::Side::Load,
            QStringLiteral("  R0 = %1").arg(FormatSi(d.r0, "Ω")));
    if (m_powers.power) {
        QString line = QStringLiteral("P con i valori %1 a %2: %3")
                           .arg(m_valuesName, frequency, FormatSi(*m_powers.power, "W"));
        if (series)
            line +=
                QStringLiteral(" (%1)").arg(FormatDecibels(*m_powers.power / d.matchedLoadPower));
        if (m_powers.worstPower)
            line += QStringLiteral("; peggiore entro le tolleranze: %1")
                        .arg(FormatSi(*m_powers.worstPower, "W"));
        lines << line;
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

std::string AmplifierPanel::netlistText() const
{
    const std::optional<InputParts> input = selectedInputParts();
    const std::optional<PartSet> load = selectedLoadParts();
    if (!input || !load)
        return {};
    const AmplifierDesign& d = m_evaluation.design;
    AmplifierNetlistNotes notes;
    notes.source = m_sourceText;
    notes.frequencyHz = d.frequencyHz;
    notes.r0 = d.r0;
    notes.rg = d.rg;
    notes.sourceImpedance = d.sourceImpedance;
    notes.loadImpedance = d.loadImpedance;
    notes.gain = d.gain.ratio;
    notes.availablePower = d.availablePower;
    notes.matchedLoadPower = d.matchedLoadPower;
    notes.inputNetwork =
        AmplifierOrientationText(input->orientation, AmplifierNetworksModel::Side::Input);
    notes.loadNetwork =
        AmplifierOrientationText(load->orientation, AmplifierNetworksModel::Side::Load);
    notes.values = m_valuesName;
    return AmplifierNetlistText(*input, *load, notes);
}
