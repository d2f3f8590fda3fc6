// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QTest>

// Ze and ZL texts (Re Ze, Im Ze, Re ZL, Im ZL) that stop the analysis of the
// start-up two-port, with the message each must give.
inline void addAnalysisFaultRows()
{
    QTest::addColumn<QStringList>("zeZl");
    QTest::addColumn<QString>("message");
    QTest::newRow("ZL = -z22") << QStringList{"50", "0", "-80", "5.19"}
                               << "Impossibile calcolare: ZL + z22 è nullo.";
    QTest::newRow("Ze = -z11") << QStringList{"-8.71", "-19.06", "50", "0"}
                               << "Impossibile calcolare: Ze + z11 è nullo.";
    // Zi of the 50 ohm load to the last bit (shortest round-trip texts).
    QTest::newRow("Ze = -Zi") << QStringList{"-45.131540461773241", "2.9988169615645925", "50", "0"}
                              << "Impossibile calcolare: Ze + Zi è nullo.";
    QTest::newRow("overflow") << QStringList{"50", "0", "1e308", "0"}
                              << "Impossibile calcolare: un valore intermedio supera il massimo "
                                 "numero rappresentabile.";
}
