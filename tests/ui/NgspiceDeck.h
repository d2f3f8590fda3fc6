// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ResultFormat.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <charconv>
#include <cmath>
#include <complex>
#include <optional>

// A parts netlist read by ngspice as an include file, in an AC analysis at
// f with numdgt=15: a 1 A source into CARICO's pin p and another into
// GENERATORE's a with b grounded, so that v(p) is the load CARICO presents
// and v(a) the impedance of GENERATORE.
struct NgspiceReading
{
    std::complex<double> load;
    std::complex<double> generator;
};

inline double NgspiceNumber(const QString& line)
{
    const QByteArray text = line.section(u'=', 1).trimmed().toLatin1();
    double value = std::nan("");
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

inline std::optional<NgspiceReading> ReadWithNgspice(const QString& netlist, double hz,
                                                     QString& log)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("check.cir")));
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    const QString f = ShortestRoundTrip(hz);
    file.write(QStringLiteral("* check\n.include \"%1\"\nXL p CARICO\nIL 0 p AC 1\n"
                              "XG a 0 GENERATORE\nIG 0 a AC 1\n.control\nset numdgt=15\n"
                              "ac lin 1 %2 %2\nprint vr(p) vi(p) vr(a) vi(a)\n.endc\n.end\n")
                   .arg(netlist, f)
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
    NgspiceReading reading;
    int found = 0;
    for (const QString& line : log.split(u'\n')) {
        const QString name = line.section(u'=', 0, 0).trimmed();
        const double value = NgspiceNumber(line);
        if (name == QStringLiteral("vr(p)"))
            reading.load.real(value), ++found;
        else if (name == QStringLiteral("vi(p)"))
            reading.load.imag(value), ++found;
        else if (name == QStringLiteral("vr(a)"))
            reading.generator.real(value), ++found;
        else if (name == QStringLiteral("vi(a)"))
            reading.generator.imag(value), ++found;
    }
    if (found != 4)
        return std::nullopt;
    return reading;
}
