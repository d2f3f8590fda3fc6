// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignEvaluation.h"
#include "SpiceNetlist.h"

#include <QString>

#include <optional>

// What "Copia" and "Esporta netlist SPICE…" write of a row: the parts the
// row stands for (ChosenParts), with the design they realize.

// The generator's element of a row: "induttore in serie: 5,996 nH (E24:
// 6,2 nH*)", the value of the series marked "*" where it is not the
// nearest one, and with losses the resistance in series.
QString GeneratorText(const DesignEvaluation& evaluation, const NetworkEvaluation& row,
                      const QString& valuesName);

// The parts list: the design, the generator's element, the network's
// elements from port 2 with their values, R0, the power the parts give at
// f with its worst corner, which values were chosen, the parts' Q and
// their loss, and the -1 dB band. source is where the z came from, for a
// file.
QString PartsListText(const DesignEvaluation& evaluation, const NetworkEvaluation& row,
                      const QString& valuesName, const std::optional<QString>& source);

// The netlist's notes for the row.
NetlistNotes NetlistNotesOf(const DesignEvaluation& evaluation, const NetworkEvaluation& row,
                            const QString& source, const QString& valuesName);

// The parts a row stands for, as the plot and the chart name them: "valori
// esatti", "valori E24 migliori", "valori E24 più vicini", with losses "…
// e le perdite", or for the same parts without them (ideal) "… senza
// perdite".
QString ChosenPartsName(const DesignEvaluation& evaluation, const QString& valuesName,
                        bool ideal = false);
