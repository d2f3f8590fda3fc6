// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>
#include <QComboBox>

// A combo box whose accessible name is its own (its label's text) with the
// current text after it, "Valori: E12", on every platform: Qt's own names a
// combo box by its current text alone on Linux, which leaves "Valori"
// unsaid, and its AT-SPI bridge gives a combo box no value. The current
// text is its value as well.
class NamedComboBox final : public QComboBox
{
    Q_OBJECT

public:
    explicit NamedComboBox(QWidget* parent = nullptr);
};

class NamedComboBoxAccessible final : public QAccessibleWidget
{
public:
    explicit NamedComboBoxAccessible(NamedComboBox* box);

    // For QAccessible::installFactory: claims NamedComboBox objects only.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    NamedComboBox* box() const;
};
