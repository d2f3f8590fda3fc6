// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignEvaluation.h"

#include <QAbstractTableModel>

// The networks of a design, a row each: the orientation seen from port 2,
// the two elements in that order with their values, Q, and with a series
// of preferred values each element's rounded value beside its own
// ("10,29 nH → 10 nH"), the load power the rounded parts give at f with the
// generator's element rounded too, its ratio to Pmax and the worst
// tolerance corner. Each cell's exact figure is its tooltip and its
// accessible description.
class MatchingTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column : int {
        Orientation,
        FirstElement,
        SecondElement,
        Q,
        RoundedPower,
        PowerRatio,
        WorstPower,
        ColumnCount
    };

    explicit MatchingTableModel(QObject* parent = nullptr);

    // Empty: no rows, the exact columns only.
    void setEvaluation(const DesignEvaluation& evaluation);
    void clear();
    const DesignEvaluation& evaluation() const { return m_evaluation; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString text(const NetworkEvaluation& row, int column) const;
    QString exact(const NetworkEvaluation& row, int column) const;

    DesignEvaluation m_evaluation;
};

// The two elements of a network in the order seen from port 2: its parts
// and whether each is the series or the shunt one.
struct OrderedPart
{
    Part part;
    bool series = false;
};
std::pair<OrderedPart, OrderedPart> ElementsFromPort2(const PartSet& parts);

// "parallelo, poi serie", "serie, poi parallelo", "nessuna rete: ZL = R0".
QString OrientationText(NetworkOrientation orientation);

// "condensatore in parallelo: 6,944 pF", "nessuno", "induttore in serie:
// non realizzabile"; digits as FormatSi takes them.
QString ElementText(const OrderedPart& element, int digits);
// The exact figure of an element: "6.944e-12 F"; empty for none.
QString ElementExact(const OrderedPart& element);
