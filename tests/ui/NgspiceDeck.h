// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ResultFormat.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <charconv>
#include <cmath>
#include <complex>
#include <optional>
#include <vector>

inline double NgspiceNumber(const QString& line)
{
    const QByteArray text = line.section(u'=', 1).trimmed().toLatin1();
    double value = std::nan("");
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The voltages at nodes, in order, of an AC analysis at hz with numdgt=15:
// the netlist read as an include file, then the deck's own elements. log
// holds what ngspice wrote; empty when it did not print every voltage.
inline std::optional<std::vector<std::complex<double>>>
NgspiceVoltages(const QString& netlist, const QString& elements, double hz,
                const QStringList& nodes, QString& log)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("check.cir")));
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    QString print;
    for (const QString& node : nodes)
        print += QStringLiteral(" vr(%1) vi(%1)").arg(node);
    const QString f = ShortestRoundTrip(hz);
    file.write(QStringLiteral("* check\n.include \"%1\"\n%2.control\nset numdgt=15\n"
                              "ac lin 1 %3 %3\nprint%4\n.endc\n.end\n")
                   .arg(netlist, elements, f, print)
                   .toUtf8());
    file.close();
    QProcess ngspice;
    ngspice.setProcessChannelMode(QProcess::MergedChannels);
    ngspice.start(QStringLiteral("ngspice"), {QStringLiteral("-b"), file.fileName()});
    if (!ngspice.waitForFinished(30000)) {
        ngspice.kill();
        log = QStringLiteral("ngspice did not start or end: ") + ngspice.errorString();
        return std::nullopt;
    }
    log = QString::fromUtf8(ngspice.readAll());
    std::vector<std::complex<double>> voltages(static_cast<std::size_t>(nodes.size()));
    std::vector<int> found(2 * voltages.size());
    for (const QString& line : log.split(u'\n')) {
        const QString name = line.section(u'=', 0, 0).trimmed();
        for (qsizetype k = 0; k < nodes.size(); ++k) {
            const auto at = static_cast<std::size_t>(k);
            if (name == QStringLiteral("vr(%1)").arg(nodes[k]))
                voltages[at].real(NgspiceNumber(line)), ++found[2 * at];
            else if (name == QStringLiteral("vi(%1)").arg(nodes[k]))
                voltages[at].imag(NgspiceNumber(line)), ++found[2 * at + 1];
        }
    }
    for (const int count : found)
        if (count != 1)
            return std::nullopt;
    return voltages;
}

// A parts netlist read by ngspice as an include file, in an AC analysis at
// f with numdgt=15: a 1 A source into CARICO's pin p and another into
// GENERATORE's a with b grounded, so that v(p) is the load CARICO presents
// and v(a) the impedance of GENERATORE.
struct NgspiceReading
{
    std::complex<double> load;
    std::complex<double> generator;
};

inline std::optional<NgspiceReading> ReadWithNgspice(const QString& netlist, double hz,
                                                     QString& log)
{
    const auto voltages = NgspiceVoltages(
        netlist, QStringLiteral("XL p CARICO\nIL 0 p AC 1\nXG a 0 GENERATORE\nIG 0 a AC 1\n"), hz,
        {QStringLiteral("p"), QStringLiteral("a")}, log);
    if (!voltages)
        return std::nullopt;
    return NgspiceReading{(*voltages)[0], (*voltages)[1]};
}
