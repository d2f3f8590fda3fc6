// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignEvaluation.h"
#include "LossyParts.h"
#include "PreferredValues.h"

#include <QObject>
#include <QString>

#include <optional>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QWidget;

// The parts dialog's second row of inputs, for parts as they are bought:
// "Q induttori" and "Q condensatori" (the parts' Q at f; empty, ideal
// parts), "Q della rete" (the Pi and T networks of that Q beside the L
// ones; empty, the L networks alone) and "Valori scelti" (with a series,
// whether a row stands for its best set of preferred values or the
// nearest one). Each field is named by its label, which comes first to a
// screen reader, and described by what it is for, or by the message about
// it while one stands. The fields are the dialog's own children, so that
// its message label, their sibling, labels the one it is about.
class PartsInputs final : public QObject
{
    Q_OBJECT

public:
    explicit PartsInputs(QWidget* dialog);

    // The row, for the dialog's layout to take.
    QHBoxLayout* row() const { return m_row; }

    // The fields read. problem and field: the first refusal, if any.
    struct Reading
    {
        PartQuality quality;
        std::optional<double> networkQ;
        bool bestValues = true;
        QString problem;
        QLineEdit* field = nullptr;
    };
    Reading read() const;

    // The message the dialog shows about field (none: about no field here)
    // becomes its description; the others say what they are for.
    void describe(const QWidget* field, const QString& message);

    // "Valori scelti" means something only with a series.
    void setSeriesChosen(bool chosen);
    // With a real generator the amplifier's networks are L networks of
    // ideal parts: the row stands aside, saying so, rather than seem to act.
    void setApplicable(bool applicable);

    QLineEdit* networkQField() const { return m_networkQ; }
    // "migliori" or "più vicini".
    QString choiceText() const;

signals:
    void changed();

private:
    QLineEdit* m_inductorQ;
    QLineEdit* m_capacitorQ;
    QLineEdit* m_networkQ;
    QComboBox* m_choice;
    QHBoxLayout* m_row;
    bool m_seriesChosen = false;
    bool m_applicable = true;
};

// What a design takes from the inputs read: with complete false (another
// input refused or missing) only what the optimum needs, as no row is
// shown: no series, no Q and no band.
DesignOptions DesignOptionsOf(std::optional<PreferredSeries> series,
                              const PartsInputs::Reading& reading, bool complete);

// What the dialog says of a network Q that is too small for a kind: "Nessuna
// rete a Pi con Q = 2: il Q più piccolo è 3,162." for each kind it leaves
// without networks; empty when there is nothing to say.
QString NetworkQNotice(const DesignEvaluation& evaluation);
