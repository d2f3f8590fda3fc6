// SPDX-License-Identifier: GPL-3.0-or-later
#include "MatchingDialog.h"

#include "AmplifierPanel.h"
#include "AmplifierTexts.h"
#include "DialogControls.h"
#include "FrequencyFormat.h"
#include "GeneratorResistance.h"
#include "LossyParts.h"
#include "MatchingFormat.h"
#include "MatchingInputs.h"
#include "MatchingPowerPlot.h"
#include "MatchingSmithPath.h"
#include "MatchingTableModel.h"
#include "NamedComboBox.h"
#include "NumberFormat.h"
#include "OptimumTexts.h"
#include "PartsInputs.h"
#include "PartsList.h"
#include "ResultFormat.h"
#include "SeriesName.h"
#include "SmithChart.h"
#include "SpiceNetlist.h"
#include "StabilityFactorText.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// What a taller table leaves the plot and the chart beyond their least.
constexpr int kViewsRoom = 160;

} // namespace

MatchingDialog::MatchingDialog(const TwoPort& twoPort, std::optional<MatchingSource> source,
                               QWidget* parent)
    : QDialog(parent), m_twoPort(twoPort), m_source(std::move(source)), m_ownBox(this),
      m_box(&m_ownBox), m_chooseNetlistFile(ChooseNetlistFile)
{
    setObjectName(QStringLiteral("MatchingDialog"));
    setWindowTitle(QStringLiteral("Rete di adattamento"));
    setMinimumSize(760, 560);

    m_heading = NewLabel("MatchingHeading", DesignHeadingText(false, false), this);
    m_heading->setWordWrap(true);
    // Where the z come from, at the frequency the parts are for.
    m_sourceLine = NewLabel("MatchingSource", QString(), this);
    m_sourceLine->setWordWrap(true);

    // The inputs: each field named by its label, for a screen reader too,
    // and each label made before its field, so that it comes first to one.
    auto* frequencyLabel = NewLabel("MatchingFrequencyLabel", QStringLiteral("Frequenza"), this);
    m_frequency =
        NewField("MatchingFrequency", QStringLiteral("Frequenza"), QStringLiteral("1.5GHz"), this);
    auto* r0Label = NewLabel("MatchingR0Label", QStringLiteral("R0 [Ω]"), this);
    m_r0 = NewField("MatchingR0", QStringLiteral("R0 [Ω]"), QString(), this);
    // Empty: the search's purely reactive generator; set: a real one.
    auto* rgLabel = NewLabel("MatchingRgLabel", QStringLiteral("Rg [Ω]"), this);
    m_rg = NewField("MatchingRg", QStringLiteral("Rg [Ω]"), QString(), this);
    m_rg->setAccessibleDescription(GeneratorResistanceDescription());
    auto* seriesLabel = NewLabel("MatchingSeriesLabel", QStringLiteral("Valori"), this);
    m_series = new NamedComboBox(this);
    m_series->setObjectName(QStringLiteral("MatchingSeries"));
    m_series->setAccessibleName(QStringLiteral("Valori"));
    // Index 0 is none, then the series in order: chosenSeries() counts on it.
    m_series->addItem(SeriesName(std::nullopt));
    for (const PreferredSeries series : kAllPreferredSeries)
        m_series->addItem(SeriesName(series));
    frequencyLabel->setBuddy(m_frequency);
    r0Label->setBuddy(m_r0);
    rgLabel->setBuddy(m_rg);
    seriesLabel->setBuddy(m_series);
    auto* inputs = new QHBoxLayout;
    inputs->addWidget(frequencyLabel);
    inputs->addWidget(m_frequency, 2);
    inputs->addSpacing(12);
    inputs->addWidget(r0Label);
    inputs->addWidget(m_r0, 1);
    inputs->addSpacing(12);
    inputs->addWidget(rgLabel);
    inputs->addWidget(m_rg, 1);
    inputs->addSpacing(12);
    inputs->addWidget(seriesLabel);
    inputs->addWidget(m_series);
    // Parts as they are bought, on a row of their own.
    m_partsInputs = new PartsInputs(this);

    m_message = NewLabel("MatchingMessage", QString(), this);
    m_message->setWordWrap(true);
    QPalette alert = m_message->palette();
    alert.setColor(QPalette::WindowText, QColor(170, 0, 0));
    m_message->setPalette(alert);

    auto* values = new QGridLayout;
    const std::pair<const char*, QLabel**> rows[] = {
        {"X* (Ze = jX*)", &m_reactance}, {"ZL = conj(Zout)", &m_load},
        {"Pmax", &m_maxPower},           {"K", &m_rollettK},
        {"Generatore", &m_generator},
    };
    const char* const valueNames[] = {"OptimumReactance", "OptimumLoad", "OptimumPower",
                                      "OptimumRollettK", "GeneratorElement"};
    int row = 0;
    for (const auto& [caption, value] : rows) {
        QLabel* captionLabel = NewLabel("", QString::fromUtf8(caption), this);
        *value = NewValue(valueNames[row], captionLabel, this);
        values->addWidget(captionLabel, row, 0);
        values->addWidget(*value, row, 1);
        m_reactiveView << captionLabel << *value;
        ++row;
    }
    values->setColumnStretch(1, 1);

    m_model = new MatchingTableModel(this);
    m_table =
        NewTable("NetworkTable", QStringLiteral("Reti di adattamento del carico"), m_model, this);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Four networks at most: room for them and the header, no more.
    const int rowHeight = m_table->fontMetrics().height() + 8;
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_table->setFixedHeight(5 * rowHeight + 2 * m_table->frameWidth() + 8);
    m_reactiveView << m_table;
    m_panel = new AmplifierPanel(this);
    m_panel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_sourceLine);
    layout->addLayout(inputs);
    layout->addLayout(m_partsInputs->row());
    layout->addWidget(m_message);
    layout->addLayout(values);
    layout->addWidget(m_table);
    layout->addWidget(m_panel);
    // The power over the file's frequencies where there is a file; the
    // network's path on a Smith chart always.
    m_views = new QTabWidget(this);
    m_views->setObjectName(QStringLiteral("MatchingViews"));
    if (m_source && m_source->rows) {
        m_plot = new MatchingPowerPlot(m_views);
        m_plot->setMinimumHeight(200);
        m_views->addTab(m_plot, QStringLiteral("Potenza in frequenza"));
    }
    m_smith = new SmithChart(m_views);
    m_smith->setObjectName(QStringLiteral("MatchingSmithChart"));
    m_smith->setMinimumHeight(200);
    // With Rg, the input network's chart on Rg beside the load's.
    m_sourceSmith = new SmithChart(m_views);
    m_sourceSmith->setObjectName(QStringLiteral("MatchingSourceSmithChart"));
    m_sourceSmith->setMinimumHeight(200);
    m_sourceSmith->hide();
    m_panel->setCharts(m_smith, m_sourceSmith);
    auto* smithPage = new QWidget(m_views);
    // Two charts on one reference look alike: each says which side it is.
    m_loadChartCaption = NewLabel(
        "LoadChartCaption",
        QStringLiteral("Carico: la rete da R0 a ZL, la stabilità del carico e il guadagno"),
        smithPage);
    m_sourceChartCaption = NewLabel(
        "SourceChartCaption",
        QStringLiteral("Ingresso: la rete da Rg a ZS e la stabilità della sorgente"), smithPage);
    auto* charts = new QGridLayout(smithPage);
    charts->setContentsMargins(0, 0, 0, 0);
    charts->addWidget(m_loadChartCaption, 0, 0);
    charts->addWidget(m_sourceChartCaption, 0, 1);
    charts->addWidget(m_smith, 1, 0);
    charts->addWidget(m_sourceSmith, 1, 1);
    charts->setRowStretch(1, 1);
    for (QLabel* caption : {m_loadChartCaption, m_sourceChartCaption}) {
        caption->setWordWrap(true);
        caption->hide();
    }
    m_views->addTab(smithPage, QStringLiteral("Carta di Smith"));
    layout->addWidget(m_views, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_copy = buttons->addButton(QStringLiteral("Copia"), QDialogButtonBox::ActionRole);
    m_copy->setObjectName(QStringLiteral("CopyPartsButton"));
    m_export =
        buttons->addButton(QStringLiteral("Esporta netlist SPICE…"), QDialogButtonBox::ActionRole);
    m_export->setObjectName(QStringLiteral("ExportNetlistButton"));
    QPushButton* close = buttons->addButton(QStringLiteral("Chiudi"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("CloseButton"));
    for (QPushButton* button : {m_copy, m_export, close})
        button->setAutoDefault(false);
    layout->addWidget(buttons);

    connect(m_copy, &QPushButton::clicked, this, &MatchingDialog::onCopyClicked);
    connect(m_export, &QPushButton::clicked, this, &MatchingDialog::onExportClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MatchingDialog::onSelectionChanged);
    connect(m_panel, &AmplifierPanel::partsChanged, this, [this] {
        if (!m_amplifier)
            return;
        m_copy->setEnabled(m_panel->hasParts());
        m_export->setEnabled(m_panel->hasParts());
    });

    // The file's frequency and port 2's reference; typed z have neither.
    if (m_source) {
        m_frequency->setText(DesignFrequencyText(m_source->frequencyHz));
        m_r0->setText(ShortestRoundTrip(m_source->referenceOhm));
    } else {
        m_r0->setText(QStringLiteral("50"));
    }
    recompute();
    connect(m_frequency, &QLineEdit::textChanged, this, &MatchingDialog::recompute);
    connect(m_r0, &QLineEdit::textChanged, this, &MatchingDialog::recompute);
    connect(m_rg, &QLineEdit::textChanged, this, &MatchingDialog::recompute);
    connect(m_series, &QComboBox::currentIndexChanged, this, &MatchingDialog::recompute);
    connect(m_partsInputs, &PartsInputs::changed, this, &MatchingDialog::recompute);
    resize(1000, 720);
    m_frequency->setFocus();
}

void MatchingDialog::setMessageBox(MessageBox* box)
{
    m_box = box ? box : &m_ownBox;
}

void MatchingDialog::setNetlistFileChooser(std::function<QString(QWidget*)> choose)
{
    m_chooseNetlistFile = choose ? std::move(choose) : ChooseNetlistFile;
}

const DesignEvaluation& MatchingDialog::evaluation() const
{
    return m_model->evaluation();
}

std::optional<PreferredSeries> MatchingDialog::chosenSeries() const
{
    const int index = m_series->currentIndex();
    if (index <= 0)
        return std::nullopt;
    return kAllPreferredSeries[index - 1];
}

QString MatchingDialog::valuesName() const
{
    return m_series->currentText();
}

void MatchingDialog::showMessage(const QString& message, QLineEdit* field)
{
    m_message->setText(message);
    // The message is the field's, for a screen reader too: it labels the
    // field beside its caption, and is its description while it stands.
    m_message->setBuddy(field);
    m_frequency->setAccessibleDescription(field == m_frequency ? message : m_frequencyDescription);
    m_r0->setAccessibleDescription(field == m_r0 ? message : QString());
    m_rg->setAccessibleDescription(field == m_rg ? message : GeneratorResistanceDescription());
    m_partsInputs->describe(field, message);
}

void MatchingDialog::showNoParts(const QString& message, QLineEdit* field)
{
    m_hasParts = false;
    showMessage(message, field);
    SetValue(m_generator, QString(), QString());
    m_model->clear();
    fitTableHeight();
    if (m_plot)
        m_plot->clear();
    m_smith->clear();
    m_copy->setEnabled(false);
    m_export->setEnabled(false);
}

void MatchingDialog::recompute()
{
    const FieldReading frequency = ReadDesignFrequency(m_frequency->text());
    const FieldReading r0 = ReadLoadResistance(m_r0->text());
    const PartsInputs::Reading parts = m_partsInputs->read();
    m_partsInputs->setSeriesChosen(chosenSeries().has_value());
    const DesignTwoPort at = TwoPortAtFrequency(m_twoPort, m_source, frequency);
    m_sourceText = at.source;
    m_sourceLine->setText(QStringLiteral("Parametri z: ") + at.source);
    // What the field is for: a file's frequencies, or any for typed z.
    m_frequencyDescription =
        m_source && m_source->rows
            ? (at.frequencyHz ? m_sourceLine->text()
                              : QStringLiteral("Una delle frequenze del file %1, in hertz, anche "
                                               "con l'unità: 1.5GHz, 750MHz, 1e9.")
                                    .arg(m_source->fileName))
            : QStringLiteral("La frequenza dei parametri z scritti nella finestra, in hertz, "
                             "anche con l'unità: 1.5GHz, 750MHz, 1e9.");
    // A real generator is another problem: the amplifier panel's.
    const FieldReading rg = ReadGeneratorResistance(m_rg->text());
    setAmplifierShown(rg.value || !rg.problem.isEmpty());
    m_partsInputs->setApplicable(!m_amplifier);
    if (m_amplifier) {
        recomputeAmplifier(at, r0, rg);
        return;
    }
    m_heading->setText(DesignHeadingText(parts.networkQ.has_value(), HasLosses(parts.quality)));
    if (!at.twoPort) {
        // A file's z belong to its frequencies: without one, none are shown.
        for (QLabel* label : {m_reactance, m_load, m_maxPower, m_rollettK})
            SetValue(label, QStringLiteral("—"), QString());
        showNoParts(at.problem, m_frequency);
        return;
    }
    const TwoPort& twoPort = *at.twoPort;
    // The optimum needs no R0, nor f for typed z: it stands whatever they hold.
    const ExactOptimum optimum = ComputeExactOptimum(twoPort);
    const bool bounded = optimum.verdict == OptimumVerdict::Bounded;
    // Without f or R0 a design still gives X*, ZL and Pmax; the rest needs
    // every input.
    const DesignEvaluation evaluation =
        EvaluateDesign(twoPort, at.frequencyHz.value_or(1.0), r0.value.value_or(50.0),
                       DesignOptionsOf(chosenSeries(), parts,
                                       at.frequencyHz && r0.value && parts.problem.isEmpty()));
    const MatchingDesign& design = evaluation.design;
    if (design.optimum.verdict == OptimumVerdict::Bounded) {
        SetValue(m_reactance, FormatSi(design.optimum.reactance, "Ω"),
                 ExactFigure(design.optimum.reactance, "Ω"));
        SetValue(m_load, FormatImpedance(design.load), ExactImpedance(design.load));
        SetValue(m_maxPower, FormatSi(design.optimum.maxPower, "W"),
                 ExactFigure(design.optimum.maxPower, "W"));
    } else {
        for (QLabel* label : {m_reactance, m_load, m_maxPower})
            SetValue(label, QStringLiteral("—"), QString());
    }
    const double k = StabilityFactor(twoPort);
    SetValue(m_rollettK, StabilityFactorText(k), StabilityFactorExact(k));

    if (!bounded || design.optimum.verdict != OptimumVerdict::Bounded) {
        showNoParts(
            NoFiniteOptimumReason(design.optimum.verdict) +
                (design.optimum.verdict == OptimumVerdict::OutOfRange
                     ? QString()
                     : QStringLiteral(": non c'è un ottimo da realizzare con i componenti.")),
            nullptr);
        return;
    }
    if (!at.frequencyHz) {
        showNoParts(at.problem, m_frequency);
        return;
    }
    if (!r0.value) {
        showNoParts(r0.problem, m_r0);
        return;
    }
    if (!parts.problem.isEmpty()) {
        showNoParts(parts.problem, parts.field);
        return;
    }

    const std::optional<std::size_t> kept = selectedNetwork();
    m_model->setEvaluation(evaluation);
    m_hasParts = true;
    const bool direct =
        !evaluation.networks.empty() && evaluation.networks.front().kind == NetworkKind::L &&
        evaluation.networks.front().network.orientation == NetworkOrientation::Direct;
    // A network Q too small for a kind is the Q field's to say.
    const QString notice = NetworkQNotice(evaluation);
    QStringList messages;
    if (direct)
        messages << QStringLiteral("ZL coincide con R0: non serve una rete di "
                                   "adattamento, basta il carico R0.");
    if (!notice.isEmpty())
        messages << notice;
    showMessage(messages.join(QLatin1Char(' ')),
                notice.isEmpty() ? nullptr : m_partsInputs->networkQField());

    const Part& generator = design.generator;
    QString generatorText = GeneratorPartName(generator.kind);
    QString generatorExact;
    if (generator.kind != PartKind::None) {
        generatorText += QStringLiteral(": ") + PartValueText(generator, 4);
        if (IsRealizable(generator))
            generatorExact = ExactFigure(generator.value, PartUnit(generator.kind));
        if (evaluation.series && IsRealizable(generator)) {
            generatorText +=
                QStringLiteral(" (%1: %2)")
                    .arg(valuesName(), PartValueText(evaluation.roundedGenerator,
                                                     SeriesDigits(*evaluation.series)));
            if (IsRealizable(evaluation.roundedGenerator))
                generatorExact +=
                    QStringLiteral("; %1: %2")
                        .arg(valuesName(), ExactFigure(evaluation.roundedGenerator.value,
                                                       PartUnit(generator.kind)));
        }
    }
    SetValue(m_generator, generatorText, generatorExact);

    fitTableWidth();
    fitTableHeight();
    const int rowToSelect =
        kept && *kept < evaluation.networks.size() ? static_cast<int>(*kept) : 0;
    // The model's reset cleared the selection without a signal: selecting a
    // row brings onSelectionChanged once; with no row, nothing would.
    const QModelIndex row = m_model->index(rowToSelect, 0);
    if (row.isValid())
        m_table->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
    else
        onSelectionChanged();
}

// Wide enough for every column, where the screen allows: the rounded
// values widen the table once a series is chosen.
void MatchingDialog::fitTableWidth()
{
    // The last column stretches over what is left, so its own width is its
    // contents', not its section's.
    const QHeaderView* header = m_table->horizontalHeader();
    const int last = header->count() - 1;
    int wanted = 2 * m_table->frameWidth();
    for (int column = 0; column < last; ++column)
        wanted += header->sectionSize(column);
    // QTableView keeps the view's public sizeHintForColumn protected.
    const QAbstractItemView* view = m_table;
    if (last >= 0)
        wanted += std::max(header->sectionSizeHint(last), view->sizeHintForColumn(last));
    const int missing = wanted - m_table->viewport()->width();
    if (missing <= 0 || !isVisible())
        return;
    int width = this->width() + missing;
    if (const QScreen* shown = screen())
        width = std::min(width, shown->availableGeometry().width() * 9 / 10);
    if (width > this->width())
        resize(width, height());
}

// Room for four rows at least and for every row up to twelve (L, Pi and
// T networks), the dialog taller for them where the screen allows; the
// table scrolls beyond.
void MatchingDialog::fitTableHeight()
{
    const int rowHeight = m_table->verticalHeader()->defaultSectionSize();
    const int rows = std::clamp(m_model->rowCount(), 4, 12);
    // Room for the scroll bar below the rows too, where the columns are
    // wider than the table.
    const bool scrolls = m_table->horizontalHeader()->length() > m_table->viewport()->width();
    const int bar = scrolls ? m_table->horizontalScrollBar()->sizeHint().height() : 0;
    const auto heightFor = [&](int shown) {
        return (shown + 1) * rowHeight + 2 * m_table->frameWidth() + 8 + bar;
    };
    m_table->setFixedHeight(heightFor(rows));
    if (!isVisible())
        return;
    layout()->activate();
    const int needed = layout()->minimumSize().height();
    if (needed <= height())
        return;
    const QScreen* shown = screen();
    const int available = shown ? shown->availableGeometry().height() * 9 / 10 : needed;
    // Room for the views beyond their least, too.
    resize(width(), std::max(height(), std::min(needed + kViewsRoom, available)));
    if (needed > height())
        m_table->setFixedHeight(std::max(heightFor(4), heightFor(rows) - (needed - height())));
}

std::optional<std::size_t> MatchingDialog::selectedNetwork() const
{
    return SelectedRow(m_table);
}

std::optional<PartSet> MatchingDialog::selectedParts() const
{
    const std::optional<std::size_t> row = selectedNetwork();
    const DesignEvaluation& evaluation = m_model->evaluation();
    if (!m_hasParts || !row || *row >= evaluation.networks.size())
        return std::nullopt;
    const NetworkEvaluation& network = evaluation.networks[*row];
    if (network.kind != NetworkKind::L || !ChosenRealizable(evaluation, network))
        return std::nullopt;
    if (evaluation.series)
        return PartSetOf(ChosenParts(evaluation, network), network.network.orientation);
    return network.exact;
}

std::optional<PartNetwork> MatchingDialog::selectedLadder() const
{
    const std::optional<std::size_t> row = selectedNetwork();
    const DesignEvaluation& evaluation = m_model->evaluation();
    if (!m_hasParts || !row || *row >= evaluation.networks.size())
        return std::nullopt;
    const NetworkEvaluation& network = evaluation.networks[*row];
    if (!ChosenRealizable(evaluation, network))
        return std::nullopt;
    return ChosenParts(evaluation, network);
}

void MatchingDialog::onSelectionChanged()
{
    const std::optional<PartNetwork> parts = selectedLadder();
    m_copy->setEnabled(parts.has_value());
    m_export->setEnabled(parts.has_value());
    const DesignEvaluation& evaluation = m_model->evaluation();
    const QString name = ChosenPartsName(evaluation, valuesName());
    const bool lossy = parts && !IsLossless(*parts);
    if (parts) {
        m_smith->setReference(parts->r0);
        const bool exact = !evaluation.series && !lossy;
        const MatchingSmithPath path = SmithPathOf(
            evaluation.design, *parts, exact ? QString() : QStringLiteral("ZL con i %1").arg(name));
        m_smith->setCurves({});
        m_smith->setArcs(path.arcs);
        m_smith->setPoints(path.points);
    } else {
        m_smith->clear();
    }
    if (!m_plot)
        return;
    if (!parts) {
        m_plot->clear();
        return;
    }
    m_plot->setCurves(
        EvaluateOverFrequency(m_twoPort.e, *m_source->rows, *parts), evaluation.design.frequencyHz,
        QStringLiteral("P con i %1").arg(name),
        QStringLiteral("P con i %1").arg(ChosenPartsName(evaluation, valuesName(), true)));
}

QString MatchingDialog::partsListText() const
{
    if (m_amplifier)
        return m_panel->partsListText();
    const std::optional<std::size_t> row = selectedNetwork();
    if (!selectedLadder() || !row)
        return {};
    const DesignEvaluation& evaluation = m_model->evaluation();
    return PartsListText(evaluation, evaluation.networks[*row], valuesName(),
                         m_source ? std::optional<QString>(m_sourceText) : std::nullopt);
}

void MatchingDialog::onCopyClicked()
{
    const QString text = partsListText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void MatchingDialog::onExportClicked()
{
    if (m_amplifier) {
        const std::string text = m_panel->netlistText();
        if (text.empty())
            return;
        const QString path = m_chooseNetlistFile(this);
        if (path.isEmpty())
            return;
        const QString problem = WriteSpiceNetlist(path, text);
        if (!problem.isEmpty())
            m_box->show(problem);
        return;
    }
    const std::optional<PartNetwork> parts = selectedLadder();
    const std::optional<std::size_t> row = selectedNetwork();
    if (!parts || !row)
        return;
    const QString path = m_chooseNetlistFile(this);
    if (path.isEmpty())
        return;
    const DesignEvaluation& evaluation = m_model->evaluation();
    const NetlistNotes notes =
        NetlistNotesOf(evaluation, evaluation.networks[*row], m_sourceText, valuesName());
    const QString problem = WriteSpiceNetlist(path, SpiceNetlistText(*parts, notes));
    if (!problem.isEmpty())
        m_box->show(problem);
}

void MatchingDialog::setAmplifierShown(bool shown)
{
    if (shown == m_amplifier)
        return;
    m_amplifier = shown;
    for (QWidget* widget : std::as_const(m_reactiveView))
        widget->setVisible(!shown);
    m_panel->setVisible(shown);
    m_sourceSmith->setVisible(shown);
    m_loadChartCaption->setVisible(shown);
    m_sourceChartCaption->setVisible(shown);
    m_loadChartCaption->setBuddy(shown ? m_smith : nullptr);
    m_sourceChartCaption->setBuddy(shown ? m_sourceSmith : nullptr);
    if (shown)
        m_heading->setText(AmplifierHeadingText());
    // The circles are the amplifier's alone.
    m_smith->clear();
    // The plot compares with the window's Pmax, which is not the real generator's.
    if (m_plot) {
        m_plot->clear();
        const int tab = m_views->indexOf(m_plot);
        m_views->setTabEnabled(tab, !shown);
        m_views->setTabToolTip(tab, shown ? QStringLiteral("Con Rg non c'è: la curva di "
                                                           "riferimento sarebbe il Pmax del "
                                                           "generatore puramente reattivo.")
                                          : QString());
    }
}

void MatchingDialog::recomputeAmplifier(const DesignTwoPort& at, const FieldReading& r0,
                                        const FieldReading& rg)
{
    m_hasParts = false;
    m_model->clear();
    QLineEdit* field = nullptr;
    QString problem;
    if (!at.twoPort || !at.frequencyHz) {
        field = m_frequency;
        problem = at.problem;
    } else if (!r0.value) {
        field = m_r0;
        problem = r0.problem;
    } else if (!rg.value) {
        field = m_rg;
        problem = rg.problem;
    }
    if (field) {
        m_panel->clear();
        showMessage(problem, field);
        return;
    }
    const AmplifierEvaluation evaluation =
        EvaluateAmplifier(*at.twoPort, *at.frequencyHz, *r0.value, *rg.value, chosenSeries());
    m_panel->setEvaluation(*at.twoPort, evaluation, valuesName(), m_sourceText,
                           m_source.has_value());
    showMessage(AmplifierNoPartsReason(evaluation.design), nullptr);
}
