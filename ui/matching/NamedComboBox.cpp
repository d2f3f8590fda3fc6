// SPDX-License-Identifier: GPL-3.0-or-later
#include "NamedComboBox.h"

#include <QAccessible>

NamedComboBox::NamedComboBox(QWidget* parent) : QComboBox(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(&NamedComboBoxAccessible::create);
        return true;
    }();
    (void)installed;
    // The name carries the choice: tell a screen reader when it changes.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    });
}

NamedComboBoxAccessible::NamedComboBoxAccessible(NamedComboBox* box)
    : QAccessibleWidget(box, QAccessible::ComboBox)
{
    addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
}

QAccessibleInterface* NamedComboBoxAccessible::create(const QString& className, QObject* object)
{
    if (className == QLatin1String("NamedComboBox")) {
        if (auto* box = qobject_cast<NamedComboBox*>(object))
            return new NamedComboBoxAccessible(box);
    }
    return nullptr;
}

NamedComboBox* NamedComboBoxAccessible::box() const
{
    return static_cast<NamedComboBox*>(widget());
}

QString NamedComboBoxAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        // Qt's bridge to AT-SPI passes no value of a combo box: the current
        // text goes in the name, where every screen reader reads it.
        if (box()->currentText().isEmpty())
            return box()->accessibleName();
        return box()->accessibleName() + QStringLiteral(": ") + box()->currentText();
    case QAccessible::Value:
        return box()->currentText();
    default:
        break;
    }
    return QAccessibleWidget::text(t);
}

QStringList NamedComboBoxAccessible::actionNames() const
{
    return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
}

void NamedComboBoxAccessible::doAction(const QString& actionName)
{
    if (actionName == showMenuAction())
        box()->showPopup();
    else
        QAccessibleWidget::doAction(actionName);
}
