// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AmplifierDesign.h"
#include "SmithItems.h"

#include <QString>

#include <optional>
#include <vector>

// What the parts dialog's two Smith charts show of an amplifier.
struct AmplifierSmithItems
{
    std::vector<SmithPathArc> arcs;
    std::vector<SmithPoint> points;
    std::vector<SmithCircle> circles;
};

// On the chart of R0: the load stability circle (the unstable side
// shaded) and the operating-gain circles 1, 2 and 3 dB below MAG, or below
// MSG where the two-port is potentially unstable, each drawn only on the
// stable side; with parts, the load network's path from R0 (the centre)
// to the load they present, one arc an element, with the points R0, the one
// between the elements, the design's ZL and, for rounded parts
// ("E24" in valuesName), the load they present.
AmplifierSmithItems LoadSideItems(const AmplifierDesign& design,
                                  const std::optional<PartSet>& parts, const QString& valuesName,
                                  bool rounded);

// On the chart of Rg: the source stability circle, found on Rg's own Γ
// (|Γout| = 1 is Re Zout = 0, whatever port 2's reference), and with
// parts the input network's path from Rg to what it presents at port 1,
// with the points Rg, the one between the elements, ZS and the rounded
// parts' impedance.
AmplifierSmithItems SourceSideItems(const AmplifierDesign& design, const ZMatrix& z,
                                    const std::optional<InputParts>& parts,
                                    const QString& valuesName, bool rounded);
