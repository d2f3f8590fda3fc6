// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// Where the commands report a refusal or a fault. The window uses the modal
// box; tests can record the messages instead.
class MessageBox
{
public:
    virtual ~MessageBox() = default;
    // Shows the text and returns when the user has closed it.
    virtual void show(const QString& text) = 0;
};

// The program's modal box: caption "Trevalo1", the text, one OK button, no icon.
class ModalMessageBox final : public MessageBox
{
public:
    explicit ModalMessageBox(QWidget* parent) : m_parent(parent) {}
    void show(const QString& text) override;

private:
    QWidget* m_parent;
};
