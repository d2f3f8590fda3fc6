// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

// Runs the close probe on that work ("search" or "export"), closing the
// window when asked ("before-dialog" or "with-dialog") and how ("window-system"
// or "program"), and checks that the program ended soon after, with status 0.
inline void verifyClosingEndsTheProgram(const QString& work, const QString& when,
                                        const QString& how)
{
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(TREVALO1_CLOSE_PROBE), {work, when, how});
    QVERIFY2(program.waitForFinished(120000), "the program did not end");
    const QByteArray output = program.readAllStandardOutput();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, output.constData());
    QVERIFY2(output.startsWith("closed during the " + work.toLatin1()), output.constData());
    qInfo("%s", output.trimmed().constData());
    // Far above what it takes, so that a loaded machine or a sanitizer does
    // not fail it, and far below work left to run.
    const QRegularExpressionMatch took =
        QRegularExpression(QStringLiteral("(\\d+) ms from the close")).match(output);
    QVERIFY2(took.hasMatch(), output.constData());
    QVERIFY2(took.captured(1).toLongLong() < 4000, output.constData());
}
