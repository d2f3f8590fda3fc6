// SPDX-License-Identifier: GPL-3.0-or-later
#include "PartsInputs.h"

#include "DialogControls.h"
#include "MatchingInputs.h"
#include "NamedComboBox.h"
#include "NumberFormat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {

const QString kInductorQ = QStringLiteral("Q induttori");
const QString kCapacitorQ = QStringLiteral("Q condensatori");
const QString kNetworkQ = QStringLiteral("Q della rete");

// What each field is for, while no message stands about it.
const QString kInductorQPurpose =
    QStringLiteral("Il Q degli induttori alla frequenza di progetto, di solito intorno a 40; "
                   "vuoto: induttori ideali.");
const QString kCapacitorQPurpose =
    QStringLiteral("Il Q dei condensatori alla frequenza di progetto, di solito intorno a 200; "
                   "vuoto: condensatori ideali.");
const QString kNetworkQPurpose =
    QStringLiteral("Il Q nodale delle reti a Pi e a T da elencare dopo quelle a L; vuoto: solo "
                   "reti a L.");

const QString kChoicePurpose =
    QStringLiteral("Con una serie di valori: i valori vicini che danno più potenza, o i più "
                   "vicini a quelli esatti, per la banda, i grafici, la copia e la netlist.");

// Why the row stands aside while Rg is set.
const QString kNotApplicable =
    QStringLiteral("Con Rg le reti dell'amplificatore sono a L, con componenti ideali: svuota Rg "
                   "per i componenti reali.");

} // namespace

PartsInputs::PartsInputs(QWidget* dialog) : QObject(dialog)
{
    // Each label made before its field, so that it comes first to a screen reader.
    auto* inductorLabel = NewLabel("MatchingInductorQLabel", kInductorQ, dialog);
    m_inductorQ = NewField("MatchingInductorQ", kInductorQ, QStringLiteral("40"), dialog);
    auto* capacitorLabel = NewLabel("MatchingCapacitorQLabel", kCapacitorQ, dialog);
    m_capacitorQ = NewField("MatchingCapacitorQ", kCapacitorQ, QStringLiteral("200"), dialog);
    auto* networkLabel = NewLabel("MatchingNetworkQLabel", kNetworkQ, dialog);
    m_networkQ = NewField("MatchingNetworkQ", kNetworkQ, QString(), dialog);
    auto* choiceLabel = NewLabel("MatchingChoiceLabel", QStringLiteral("Valori scelti"), dialog);
    m_choice = new NamedComboBox(dialog);
    m_choice->setObjectName(QStringLiteral("MatchingChoice"));
    m_choice->setAccessibleName(QStringLiteral("Valori scelti"));
    // Index 0 is the best set: read() counts on it.
    m_choice->addItem(QStringLiteral("migliori"));
    m_choice->addItem(QStringLiteral("più vicini"));
    m_choice->setAccessibleDescription(kChoicePurpose);
    inductorLabel->setBuddy(m_inductorQ);
    capacitorLabel->setBuddy(m_capacitorQ);
    networkLabel->setBuddy(m_networkQ);
    choiceLabel->setBuddy(m_choice);
    describe(nullptr, QString());

    m_row = new QHBoxLayout;
    QHBoxLayout* row = m_row;
    row->addWidget(inductorLabel);
    row->addWidget(m_inductorQ, 1);
    row->addSpacing(12);
    row->addWidget(capacitorLabel);
    row->addWidget(m_capacitorQ, 1);
    row->addSpacing(12);
    row->addWidget(networkLabel);
    row->addWidget(m_networkQ, 1);
    row->addSpacing(12);
    row->addWidget(choiceLabel);
    row->addWidget(m_choice);

    for (QLineEdit* field : {m_inductorQ, m_capacitorQ, m_networkQ})
        connect(field, &QLineEdit::textChanged, this, &PartsInputs::changed);
    connect(m_choice, &QComboBox::currentIndexChanged, this, &PartsInputs::changed);
}

PartsInputs::Reading PartsInputs::read() const
{
    Reading reading;
    const FieldReading inductor = ReadInductorQ(m_inductorQ->text());
    const FieldReading capacitor = ReadCapacitorQ(m_capacitorQ->text());
    const FieldReading network = ReadNetworkQ(m_networkQ->text());
    reading.quality = {inductor.value, capacitor.value};
    reading.networkQ = network.value;
    reading.bestValues = m_choice->currentIndex() == 0;
    for (const auto& [field, read] :
         {std::pair{m_inductorQ, &inductor}, std::pair{m_capacitorQ, &capacitor},
          std::pair{m_networkQ, &network}}) {
        if (!read->problem.isEmpty()) {
            reading.problem = read->problem;
            reading.field = field;
            break;
        }
    }
    return reading;
}

void PartsInputs::describe(const QWidget* field, const QString& message)
{
    for (const auto& [each, purpose] :
         {std::pair{m_inductorQ, &kInductorQPurpose}, std::pair{m_capacitorQ, &kCapacitorQPurpose},
          std::pair{m_networkQ, &kNetworkQPurpose}})
        each->setAccessibleDescription(field == each  ? message
                                       : m_applicable ? *purpose
                                                      : *purpose + u' ' + kNotApplicable);
}

void PartsInputs::setSeriesChosen(bool chosen)
{
    m_seriesChosen = chosen;
    m_choice->setEnabled(m_applicable && chosen);
}

void PartsInputs::setApplicable(bool applicable)
{
    if (applicable == m_applicable)
        return;
    m_applicable = applicable;
    // A screen reader passes over a disabled field's tooltip: its
    // description says why too.
    const QString why = applicable ? QString() : kNotApplicable;
    for (QLineEdit* field : {m_inductorQ, m_capacitorQ, m_networkQ}) {
        field->setEnabled(applicable);
        field->setToolTip(why);
    }
    m_choice->setEnabled(applicable && m_seriesChosen);
    m_choice->setToolTip(why);
    m_choice->setAccessibleDescription(applicable ? kChoicePurpose
                                                  : kChoicePurpose + u' ' + kNotApplicable);
    describe(nullptr, QString());
}

QString PartsInputs::choiceText() const
{
    return m_choice->currentText();
}

DesignOptions DesignOptionsOf(std::optional<PreferredSeries> series,
                              const PartsInputs::Reading& reading, bool complete)
{
    DesignOptions options;
    options.bestValues = reading.bestValues;
    options.band = complete;
    if (complete) {
        options.series = series;
        options.quality = reading.quality;
        options.networkQ = reading.networkQ;
    }
    return options;
}

QString NetworkQNotice(const DesignEvaluation& evaluation)
{
    if (!evaluation.networkQ)
        return {};
    const double q = *evaluation.networkQ;
    bool pi = false;
    bool t = false;
    for (const NetworkEvaluation& row : evaluation.networks) {
        pi = pi || row.kind == NetworkKind::Pi;
        t = t || row.kind == NetworkKind::T;
    }
    // The kinds without networks, each with its smallest Q; one sentence
    // for both where their smallest Q read the same.
    const auto smallestText = [&](double smallest) {
        return std::isfinite(smallest) && q < smallest ? FormatPlainApartFrom(smallest, q)
                                                       : QString();
    };
    const auto notice = [&](const QString& kinds, double smallest) {
        const QString text = smallestText(smallest);
        if (!text.isEmpty())
            return QStringLiteral("Nessuna rete %1 con Q = %2: il Q più piccolo è %3.")
                .arg(kinds, FormatPlain(q), text);
        return QStringLiteral("Nessuna rete %1 con Q = %2 per questo carico.")
            .arg(kinds, FormatPlain(q));
    };
    if (!pi && !t && smallestText(evaluation.smallestPiQ) == smallestText(evaluation.smallestTQ))
        return notice(QStringLiteral("a Pi né a T"), evaluation.smallestPiQ);
    QStringList notices;
    if (!pi)
        notices << notice(QStringLiteral("a Pi"), evaluation.smallestPiQ);
    if (!t)
        notices << notice(QStringLiteral("a T"), evaluation.smallestTQ);
    return notices.join(QLatin1Char(' '));
}
