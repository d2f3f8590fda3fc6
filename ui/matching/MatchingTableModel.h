// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignEvaluation.h"

#include <QAbstractTableModel>

#include <vector>

// The networks of a design, a row each: L, then Pi, then T. The
// orientation seen from port 2, the elements in that order with their
// values, Q, and with a series of preferred values each element's rounded
// value beside its own ("10,29 nH → 10 nH"), the power in R0 the rounded
// parts give at f with the generator's element rounded too, its ratio to
// Pmax and the worst tolerance corner; then the best set of neighbouring
// values, those that differ from the nearest marked, with its power and
// worst corner. With a Q the powers are those of the lossy parts, and
// "Perdite [dB]" their loss against the same parts ideal. Last, the -1 dB
// band of the chosen parts. Each cell's exact figure is its tooltip and its
// accessible description.
class MatchingTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Every column there can be; columnCount() and column() tell which
    // are shown, in this order.
    enum Column : int {
        Orientation,
        FirstElement,
        SecondElement,
        ThirdElement, // with Pi or T rows
        Q,
        RoundedPower, // with a series or a Q
        PowerRatio,   // with a series or a Q
        WorstPower,   // with a series
        Loss,         // with a Q
        BestValues,   // with a series
        BestPower,
        BestWorstPower,
        Band,
        ColumnCount
    };

    explicit MatchingTableModel(QObject* parent = nullptr);

    // Empty: no rows, the exact columns only.
    void setEvaluation(const DesignEvaluation& evaluation);
    void clear();
    const DesignEvaluation& evaluation() const { return m_evaluation; }

    // The column shown at a section, and the section of a column (-1 when
    // it is not shown).
    Column column(int section) const;
    int sectionOf(Column column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString text(const NetworkEvaluation& row, Column column) const;
    QString exact(const NetworkEvaluation& row, Column column) const;
    QString header(Column column) const;

    DesignEvaluation m_evaluation;
    std::vector<Column> m_columns;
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
// The same for any row: "Pi: parallelo, serie, parallelo", "T: serie,
// parallelo, serie" for the three-element ones.
QString NetworkKindText(const NetworkEvaluation& row);

// "condensatore in parallelo: 6,944 pF", "nessuno", "induttore in serie:
// non realizzabile"; digits as FormatSi takes them.
QString ElementText(const OrderedPart& element, int digits);
// The exact figure of an element: "6.944e-12 F"; empty for none.
QString ElementExact(const OrderedPart& element);

// An element's cell: ElementText at 4 digits and, with a series and a
// rounded value, that value after it ("induttore in parallelo: 10,29 nH →
// 10 nH"); its exact figure with the rounded one after it ("1.029e-08 H;
// E24: 1e-08 H").
QString ElementCellText(const OrderedPart& exact, const std::optional<Part>& rounded,
                        std::optional<PreferredSeries> series);
QString ElementCellExact(const OrderedPart& exact, const std::optional<Part>& rounded,
                         std::optional<PreferredSeries> series);

// A ladder's element as an OrderedPart.
OrderedPart OrderedPartOf(const LadderElement& element);

// The -1 dB band: "20,12 MHz (990,1 MHz – 1,010 GHz)", "fino a 1,2 GHz"
// without a lower edge, "da 900,0 MHz in su" without an upper one; its
// exact figures in hertz for the tooltip.
QString BandText(const NetworkBand& band);
QString BandExact(const NetworkBand& band);
