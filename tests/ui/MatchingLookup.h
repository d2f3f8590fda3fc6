// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Form1.h"
#include "NumericField.h"
#include "TwoPort.h"

#include <QAccessible>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QWidget>

// What the parts dialog's suites look up: a child by its objectName, the
// window's two-port, the labels of an object.

template <typename Widget = QWidget> Widget* in(const QWidget* parent, const char* name)
{
    return parent->findChild<Widget*>(QString::fromLatin1(name));
}

// E and the z as the window's boxes hold them, read as the commands read them.
inline TwoPort windowTwoPort(const Form1& window)
{
    const auto box = [&](const char* name) {
        return ReadNumericField(
            window.findChild<QLineEdit*>(QString::fromLatin1(name))->text().toStdString());
    };
    TwoPort twoPort;
    twoPort.e = box("Text13");
    const char* const boxes[] = {"Text1", "Text2", "Text3", "Text4",
                                 "Text5", "Text6", "Text7", "Text8"};
    for (std::size_t k = 0; k < twoPort.z.size(); ++k)
        twoPort.z[k] = {box(boxes[2 * k]), box(boxes[2 * k + 1])};
    return twoPort;
}

// The interfaces labelling an object, by name.
inline QStringList labelNames(QObject* object)
{
    QStringList names;
    for (const auto& [label, relation] :
         QAccessible::queryAccessibleInterface(object)->relations(QAccessible::Label))
        names << label->text(QAccessible::Name);
    return names;
}
