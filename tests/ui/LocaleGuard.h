// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QTest>

// A test run registered for a locale says which separator it expects, so a
// missing locale fails loudly instead of silently testing "C".
inline void verifyExpectedDecimalPoint()
{
    const QByteArray expected = qgetenv("TREVALO1_EXPECT_DECIMAL_POINT");
    if (!expected.isEmpty())
        QCOMPARE(QLocale::system().decimalPoint(), QString::fromUtf8(expected));
}
