// SPDX-License-Identifier: GPL-3.0-or-later
#include "MatchingDialog.h"

#include "FrequencyFormat.h"
#include "MatchingFormat.h"
#include "MatchingInputs.h"
#include "MatchingPowerPlot.h"
#include "MatchingSmithPath.h"
#include "MatchingTableModel.h"
#include "NamedComboBox.h"
#include "NumberFormat.h"
#include "OptimumTexts.h"
#include "ResultFormat.h"
#include "SeriesName.h"
#include "SmithChart.h"
#include "SpiceNetlist.h"
#include "TwoPortFields.h"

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
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QLabel* newLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A value beside its caption: selectable, so it can be copied by hand.
QLabel* newValue(const char* name, QWidget* parent)
{
    QLabel* label = newLabel(name, QString(), parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QString partText(const Part& part, int digits)
{
    if (!IsRealizable(part))
        return QStringLiteral("non realizzabile");
    return FormatSi(part.value, PartUnit(part.kind), digits);
}

} // namespace

MatchingDialog::MatchingDialog(const CircuitState& twoPort, std::optional<MatchingSource> source,
                               QWidget* parent)
    : QDialog(parent), m_source(std::move(source)), m_ownBox(this), m_box(&m_ownBox),
      m_chooseNetlistFile(ChooseNetlistFile)
{
    setObjectName(QStringLiteral("MatchingDialog"));
    setWindowTitle(QStringLiteral("Rete di adattamento"));
    setMinimumSize(760, 560);
    CopyTwoPort(twoPort, m_twoPort);

    auto* heading = newLabel(
        "MatchingHeading",
        QStringLiteral("L'ottimo con i componenti: Ze = jX* in serie al generatore, e una rete a L "
                       "senza perdite che fa vedere ZL alla porta 2 a partire dal carico R0."),
        this);
    heading->setWordWrap(true);

    // The inputs: each field named by its label, for a screen reader too.
    m_frequency = new QLineEdit(this);
    m_frequency->setObjectName(QStringLiteral("MatchingFrequency"));
    m_frequency->setAccessibleName(QStringLiteral("Frequenza"));
    m_frequency->setPlaceholderText(QStringLiteral("1.5GHz"));
    m_r0 = new QLineEdit(this);
    m_r0->setObjectName(QStringLiteral("MatchingR0"));
    m_r0->setAccessibleName(QStringLiteral("R0 [Ω]"));
    m_series = new NamedComboBox(this);
    m_series->setObjectName(QStringLiteral("MatchingSeries"));
    m_series->setAccessibleName(QStringLiteral("Valori"));
    // Index 0 is none, then the series in order: chosenSeries() counts on it.
    m_series->addItem(SeriesName(std::nullopt));
    for (const PreferredSeries series : kAllPreferredSeries)
        m_series->addItem(SeriesName(series));
    auto* frequencyLabel = newLabel("MatchingFrequencyLabel", QStringLiteral("Frequenza"), this);
    auto* r0Label = newLabel("MatchingR0Label", QStringLiteral("R0 [Ω]"), this);
    auto* seriesLabel = newLabel("MatchingSeriesLabel", QStringLiteral("Valori"), this);
    frequencyLabel->setBuddy(m_frequency);
    r0Label->setBuddy(m_r0);
    seriesLabel->setBuddy(m_series);
    auto* inputs = new QHBoxLayout;
    inputs->addWidget(frequencyLabel);
    inputs->addWidget(m_frequency, 2);
    inputs->addSpacing(12);
    inputs->addWidget(r0Label);
    inputs->addWidget(m_r0, 1);
    inputs->addSpacing(12);
    inputs->addWidget(seriesLabel);
    inputs->addWidget(m_series);

    m_message = newLabel("MatchingMessage", QString(), this);
    m_message->setWordWrap(true);
    QPalette alert = m_message->palette();
    alert.setColor(QPalette::WindowText, QColor(170, 0, 0));
    m_message->setPalette(alert);

    auto* values = new QGridLayout;
    m_reactance = newValue("OptimumReactance", this);
    m_load = newValue("OptimumLoad", this);
    m_maxPower = newValue("OptimumPower", this);
    m_rollettK = newValue("OptimumRollettK", this);
    m_generator = newValue("GeneratorElement", this);
    const std::pair<const char*, QLabel*> rows[] = {
        {"X* (Ze = jX*)", m_reactance}, {"ZL = conj(Zout)", m_load},
        {"Pmax", m_maxPower},           {"K", m_rollettK},
        {"Generatore", m_generator},
    };
    int row = 0;
    for (const auto& [caption, value] : rows) {
        QLabel* captionLabel = newLabel("", QString::fromUtf8(caption), this);
        values->addWidget(captionLabel, row, 0);
        values->addWidget(value, row, 1);
        ++row;
    }
    values->setColumnStretch(1, 1);

    m_model = new MatchingTableModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("NetworkTable"));
    m_table->setAccessibleName(QStringLiteral("Reti di adattamento del carico"));
    m_table->setModel(m_model);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->setCornerButtonEnabled(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setHighlightSections(false);
    // Four networks at most: room for them and the header, no more.
    const int rowHeight = m_table->fontMetrics().height() + 8;
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_table->setFixedHeight(5 * rowHeight + 2 * m_table->frameWidth() + 8);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(inputs);
    layout->addWidget(m_message);
    layout->addLayout(values);
    layout->addWidget(m_table);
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
    m_views->addTab(m_smith, QStringLiteral("Carta di Smith"));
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
    connect(m_series, &QComboBox::currentIndexChanged, this, &MatchingDialog::recompute);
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

void MatchingDialog::setValue(QLabel* label, const QString& text, const QString& exact)
{
    label->setText(text);
    label->setToolTip(exact);
    label->setAccessibleDescription(exact);
}

void MatchingDialog::showNoParts(const QString& message)
{
    m_hasParts = false;
    m_message->setText(message);
    setValue(m_generator, QString(), QString());
    m_model->clear();
    if (m_plot)
        m_plot->clear();
    m_smith->clear();
    m_copy->setEnabled(false);
    m_export->setEnabled(false);
}

void MatchingDialog::recompute()
{
    // The optimum needs neither f nor R0: it stands whatever they hold.
    const ExactOptimum optimum = ComputeExactOptimum(m_twoPort);
    const bool bounded = optimum.verdict == OptimumVerdict::Bounded;
    const FieldReading frequency = ReadDesignFrequency(m_frequency->text());
    const FieldReading r0 = ReadLoadResistance(m_r0->text());
    // Without f or R0 a design still gives X*, ZL and Pmax.
    const DesignEvaluation evaluation = EvaluateDesign(m_twoPort, frequency.value.value_or(1.0),
                                                       r0.value.value_or(50.0), chosenSeries());
    const MatchingDesign& design = evaluation.design;
    if (design.optimum.verdict == OptimumVerdict::Bounded) {
        setValue(m_reactance, FormatSi(design.optimum.reactance, "Ω"),
                 ExactFigure(design.optimum.reactance, "Ω"));
        setValue(m_load, FormatImpedance(design.load), ExactImpedance(design.load));
        setValue(m_maxPower, FormatSi(design.optimum.maxPower, "W"),
                 ExactFigure(design.optimum.maxPower, "W"));
    } else {
        for (QLabel* label : {m_reactance, m_load, m_maxPower})
            setValue(label, QStringLiteral("—"), QString());
    }
    if (optimum.hasRollettK && std::isfinite(optimum.rollettK))
        setValue(m_rollettK, FormatPlain(optimum.rollettK), ShortestRoundTrip(optimum.rollettK));
    else
        setValue(m_rollettK, QStringLiteral("—"), QString());

    if (!bounded || design.optimum.verdict != OptimumVerdict::Bounded) {
        showNoParts(NoFiniteOptimumReason(design.optimum.verdict) +
                    (design.optimum.verdict == OptimumVerdict::OutOfRange
                         ? QString()
                         : QStringLiteral(": non c'è un ottimo da realizzare con i componenti.")));
        return;
    }
    if (!frequency.value) {
        showNoParts(frequency.problem);
        return;
    }
    if (!r0.value) {
        showNoParts(r0.problem);
        return;
    }

    const std::optional<std::size_t> kept = selectedNetwork();
    m_model->setEvaluation(evaluation);
    m_hasParts = true;
    const bool direct =
        evaluation.networks.size() == 1 &&
        evaluation.networks.front().network.orientation == NetworkOrientation::Direct;
    m_message->setText(direct ? QStringLiteral("ZL coincide con R0: non serve una rete di "
                                               "adattamento, basta il carico R0.")
                              : QString());

    const Part& generator = design.generator;
    QString generatorText = GeneratorPartName(generator.kind);
    QString generatorExact;
    if (generator.kind != PartKind::None) {
        generatorText += QStringLiteral(": ") + partText(generator, 4);
        if (IsRealizable(generator))
            generatorExact = ExactFigure(generator.value, PartUnit(generator.kind));
        if (evaluation.series && IsRealizable(generator)) {
            generatorText += QStringLiteral(" (%1: %2)")
                                 .arg(valuesName(), partText(evaluation.roundedGenerator,
                                                             SeriesDigits(*evaluation.series)));
            if (IsRealizable(evaluation.roundedGenerator))
                generatorExact +=
                    QStringLiteral("; %1: %2")
                        .arg(valuesName(), ExactFigure(evaluation.roundedGenerator.value,
                                                       PartUnit(generator.kind)));
        }
    }
    setValue(m_generator, generatorText, generatorExact);

    fitTableWidth();
    const int rowToSelect =
        kept && *kept < evaluation.networks.size() ? static_cast<int>(*kept) : 0;
    m_table->selectionModel()->setCurrentIndex(m_model->index(rowToSelect, 0),
                                               QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
    onSelectionChanged();
}

// Wide enough for every column, where the screen allows: the rounded
// values widen the table once a series is chosen.
void MatchingDialog::fitTableWidth()
{
    const int wanted = m_table->horizontalHeader()->length() + 2 * m_table->frameWidth();
    const int missing = wanted - m_table->viewport()->width();
    if (missing <= 0 || !isVisible())
        return;
    int width = this->width() + missing;
    if (const QScreen* shown = screen())
        width = std::min(width, shown->availableGeometry().width() * 9 / 10);
    if (width > this->width())
        resize(width, height());
}

std::optional<std::size_t> MatchingDialog::selectedNetwork() const
{
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return std::nullopt;
    return static_cast<std::size_t>(selected.front().row());
}

std::optional<PartSet> MatchingDialog::selectedParts() const
{
    const std::optional<std::size_t> row = selectedNetwork();
    const DesignEvaluation& evaluation = m_model->evaluation();
    if (!m_hasParts || !row || *row >= evaluation.networks.size())
        return std::nullopt;
    const NetworkEvaluation& network = evaluation.networks[*row];
    if (evaluation.series) {
        if (!network.roundedRealizable)
            return std::nullopt;
        return network.rounded;
    }
    if (!network.exactRealizable)
        return std::nullopt;
    return network.exact;
}

void MatchingDialog::onSelectionChanged()
{
    const std::optional<PartSet> parts = selectedParts();
    m_copy->setEnabled(parts.has_value());
    m_export->setEnabled(parts.has_value());
    const DesignEvaluation& evaluation = m_model->evaluation();
    if (parts) {
        m_smith->setReference(parts->r0);
        const MatchingSmithPath path =
            SmithPathOf(evaluation.design, *parts, valuesName(), evaluation.series.has_value());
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
    const QString name = evaluation.series ? QStringLiteral("P con i valori %1").arg(valuesName())
                                           : QStringLiteral("P con i valori esatti");
    m_plot->setCurves(EvaluateOverFrequency(m_twoPort.E, *m_source->rows, *parts),
                      evaluation.design.frequencyHz, name);
}

QString MatchingDialog::partsListText() const
{
    const std::optional<std::size_t> row = selectedNetwork();
    if (!selectedParts() || !row)
        return {};
    const DesignEvaluation& evaluation = m_model->evaluation();
    const MatchingDesign& design = evaluation.design;
    const NetworkEvaluation& network = evaluation.networks[*row];
    const QString frequency = QString::fromStdString(
        FormatFrequency(design.frequencyHz, QLocale::system().decimalPoint().toStdString()));
    QStringList lines;
    lines << QStringLiteral("Rete di adattamento a %1, R0 = %2 (valori %3)")
                 .arg(frequency, FormatSi(design.r0, "Ω"), valuesName());
    if (m_source)
        lines << QStringLiteral("Parametri z: %1").arg(m_source->description);
    lines << QStringLiteral("Ottimo: X* = %1, ZL = %2, Pmax = %3")
                 .arg(FormatSi(design.optimum.reactance, "Ω"), FormatImpedance(design.load),
                      FormatSi(design.optimum.maxPower, "W"));
    lines << QStringLiteral("Generatore: %1").arg(m_generator->text());
    lines << QStringLiteral("Rete dalla porta 2: %1")
                 .arg(OrientationText(network.network.orientation));
    const auto [first, second] = ElementsFromPort2(network.exact);
    const auto [roundedFirst, roundedSecond] = ElementsFromPort2(network.rounded);
    int number = 1;
    for (const auto& [exact, rounded] :
         {std::pair{first, roundedFirst}, std::pair{second, roundedSecond}}) {
        if (exact.part.kind == PartKind::None)
            continue;
        QString line = QStringLiteral("  %1. %2").arg(number++).arg(ElementText(exact, 4));
        if (evaluation.series)
            line +=
                QStringLiteral(" (%1: %2)")
                    .arg(valuesName(), partText(rounded.part, SeriesDigits(*evaluation.series)));
        lines << line;
    }
    lines << QStringLiteral("  R0 = %1").arg(FormatSi(design.r0, "Ω"));
    if (evaluation.series && network.power) {
        QString line = QStringLiteral("P con i valori %1 a %2: %3 (%4)")
                           .arg(valuesName(), frequency, FormatSi(*network.power, "W"),
                                FormatDecibels(*network.power / design.optimum.maxPower));
        if (network.worstPower)
            line += QStringLiteral("; peggiore entro le tolleranze: %1")
                        .arg(FormatSi(*network.worstPower, "W"));
        lines << line;
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void MatchingDialog::onCopyClicked()
{
    const QString text = partsListText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void MatchingDialog::onExportClicked()
{
    const std::optional<PartSet> parts = selectedParts();
    const std::optional<std::size_t> row = selectedNetwork();
    if (!parts || !row)
        return;
    const QString path = m_chooseNetlistFile(this);
    if (path.isEmpty())
        return;
    const MatchingDesign& design = m_model->evaluation().design;
    NetlistNotes notes;
    notes.source = m_source ? m_source->description : QStringLiteral("scritti nella finestra");
    notes.frequencyHz = design.frequencyHz;
    notes.r0 = design.r0;
    notes.reactance = design.optimum.reactance;
    notes.load = design.load;
    notes.maxPower = design.optimum.maxPower;
    notes.network = OrientationText(m_model->evaluation().networks[*row].network.orientation);
    notes.values = valuesName();
    const QString problem = WriteSpiceNetlist(path, SpiceNetlistText(*parts, notes));
    if (!problem.isEmpty())
        m_box->show(problem);
}
