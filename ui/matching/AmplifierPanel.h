// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AmplifierEvaluation.h"
#include "TwoPort.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <string>

class AmplifierNetworksModel;
class QLabel;
class QTableView;
class SmithChart;

// What the parts dialog shows with a real generator E, Rg: the stability
// (verdict, K, μ, |Δ|), MAG or MSG, and when unconditionally stable ZS, ZL,
// Pavs and Pavs·MAG, the input networks beside the load networks (the first
// of each selected), the load power the selected pair's parts give with its
// dB against Pavs·MAG and, with a series, the worst tolerance corner of all
// their parts together. Both networks' paths and the stability and gain
// circles go to the two Smith charts it is given. Every value is labelled
// by its caption, has its exact figure as tooltip and description, and is
// reached by Tab.
class AmplifierPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit AmplifierPanel(QWidget* parent = nullptr);

    // The chart of R0 (the load side) and of Rg (the source side).
    void setCharts(SmithChart* load, SmithChart* source);

    // Shows a design for twoPort (E and the z at its frequency); the rows
    // selected before stay so where they still exist. sourceText says where
    // the z came from; the parts list names it when fileSource.
    void setEvaluation(const TwoPort& twoPort, const AmplifierEvaluation& evaluation,
                       const QString& valuesName, const QString& sourceText, bool fileSource);
    // No design: every value "—", no rows, nothing on the charts.
    void clear();

    const AmplifierEvaluation& evaluation() const { return m_evaluation; }
    std::optional<std::size_t> selectedInputNetwork() const;
    std::optional<std::size_t> selectedLoadNetwork() const;
    // The selected rows' parts as bought (rounded with a series).
    std::optional<InputParts> selectedInputParts() const;
    std::optional<PartSet> selectedLoadParts() const;
    // The powers of the selected pair.
    const AmplifierPowers& powers() const { return m_powers; }
    // Both selected networks can be built: Copia and the netlist have parts.
    bool hasParts() const;

    // What "Copia" copies: the design and both networks' parts; empty without parts.
    QString partsListText() const;
    // The SPICE netlist of the selected pair; empty without parts.
    std::string netlistText() const;

signals:
    void partsChanged();

private:
    void onSelectionChanged();
    void fitTablesWidth();

    TwoPort m_twoPort;
    AmplifierEvaluation m_evaluation;
    QString m_valuesName;
    QString m_sourceText;
    bool m_fileSource = false;
    bool m_shown = false;     // a design is shown
    bool m_selecting = false; // setEvaluation is choosing both rows
    AmplifierPowers m_powers;

    SmithChart* m_loadChart = nullptr;
    SmithChart* m_sourceChart = nullptr;
    QLabel* m_stability = nullptr;
    QLabel* m_rollettK = nullptr;
    QLabel* m_mu = nullptr;
    QLabel* m_delta = nullptr;
    QLabel* m_gain = nullptr;
    QLabel* m_sourceImpedance = nullptr;
    QLabel* m_loadImpedance = nullptr;
    QLabel* m_availablePower = nullptr;
    QLabel* m_matchedPower = nullptr;
    QLabel* m_partsPowerCaption = nullptr;
    QLabel* m_partsPower = nullptr;
    QLabel* m_worstPowerCaption = nullptr;
    QLabel* m_worstPower = nullptr;
    AmplifierNetworksModel* m_inputModel = nullptr;
    AmplifierNetworksModel* m_loadModel = nullptr;
    QTableView* m_inputTable = nullptr;
    QTableView* m_loadTable = nullptr;
};
