// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AmplifierPower.h"
#include "Ladder.h"
#include "Matching.h"

#include <QString>

#include <complex>
#include <functional>
#include <optional>
#include <string>

class QWidget;

// What the comments at the top of a netlist say of the design.
struct NetlistNotes
{
    QString source; // where the z came from
    double frequencyHz = 0.0;
    double r0 = 0.0;
    double reactance = 0.0;           // X*, ohm
    std::complex<double> load;        // ZL, ohm
    double maxPower = 0.0;            // Pmax, W
    QString network;                  // "parallelo, poi serie"
    QString values;                   // "esatti", "E24"
    double networkQ = 0.0;            // the network's nodal Q
    std::optional<double> inductorQ;  // QL; none: ideal inductors
    std::optional<double> capacitorQ; // QC; none: ideal capacitors
};

// A netlist that ngspice reads as an include file: .subckt GENERATORE a b
// holds the generator's element between the source (a) and port 1 (b), a
// 0 V source for a direct connection; .subckt CARICO p holds the network
// and R0 from port 2 (p) to ground (0). Every value in exponent form with
// 17 significant digits and no suffix ("m" is milli, "meg" mega), so none
// is misread. The notes' texts lose any control character: a file name
// must not end a comment line.
std::string SpiceNetlistText(const PartSet& parts, const NetlistNotes& notes);
// The same for any ladder, of two elements or three: a part with a loss is
// the part in series with its resistor, in GENERATORE and in CARICO.
std::string SpiceNetlistText(const PartNetwork& parts, const NetlistNotes& notes);

// Writes the text through a QSaveFile, flushed before the commit, so a
// failure leaves no file and any earlier one as it was. Empty on success,
// else the Italian message.
QString WriteSpiceNetlist(const QString& path, const std::string& text);

// The save dialog "Esporta netlist SPICE" for .cir, .sp and .net files;
// the chosen path with ".cir" added when it has no suffix, or empty.
QString ChooseNetlistFile(QWidget* parent);

// What the comments at the top of an amplifier's netlist say of the design.
struct AmplifierNetlistNotes
{
    QString source; // where the z came from
    double frequencyHz = 0.0;
    double r0 = 0.0;
    double rg = 0.0;
    std::complex<double> sourceImpedance; // ZS, ohm
    std::complex<double> loadImpedance;   // ZL, ohm
    double gain = 0.0;                    // MAG, a power ratio
    double availablePower = 0.0;          // Pavs, W
    double matchedLoadPower = 0.0;        // Pavs MAG, W
    QString inputNetwork;                 // "parallelo, poi serie"
    QString loadNetwork;
    QString values; // "esatti", "E24"
};

// The amplifier's netlist: .subckt INGRESSO g p holds the input network
// from the node after Rg (g) to port 1 (p), a 0 V source where g and p are
// one node; Rg itself is the generator's, outside it. .subckt CARICO p is
// the load's, as SpiceNetlistText writes it. Values and comments as there.
std::string AmplifierNetlistText(const InputParts& input, const PartSet& load,
                                 const AmplifierNetlistNotes& notes);
