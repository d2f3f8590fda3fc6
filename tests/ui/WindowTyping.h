// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Form1.h"

#include <QLineEdit>
#include <QString>
#include <QTest>

// Replaces a box's text by typing, as a user does.
inline void TypeInto(QLineEdit* edit, const QString& text)
{
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

inline void type(Form1& window, const QString& box, const QString& text)
{
    TypeInto(window.findChild<QLineEdit*>(box), text);
}
