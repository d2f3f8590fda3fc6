// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QProgressDialog>
#include <QWidget>

// The active modal dialog when it is a Dialog, else null.
template <typename Dialog> Dialog* activeModal()
{
    return qobject_cast<Dialog*>(QApplication::activeModalWidget());
}

// The progress dialog on screen, if any: it is not modal to the window.
inline QProgressDialog* visibleProgressDialog()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* dialog = qobject_cast<QProgressDialog*>(widget);
        if (dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}
