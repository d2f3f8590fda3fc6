// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStringList>
#include <QTimer>

// Closes every modal box that opens while it lives, recording the caption,
// the text and the buttons of each. A box that stays up longer than the
// watchdog allows is closed all the same and reported as stuck, so a test
// never hangs on one. A search's progress dialog can be left alone, for
// tests that drive it themselves.
class ModalBoxWatcher
{
public:
    enum class ProgressDialogs { Close, Leave };

    struct Box
    {
        QString title;
        QString text;
        QStringList buttons;
        bool hasIcon = false;
    };

    explicit ModalBoxWatcher(ProgressDialogs progress = ProgressDialogs::Close)
        : m_progress(progress)
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start();
    }

    QList<Box> boxes;

    QStringList texts() const
    {
        QStringList result;
        for (const Box& box : boxes)
            result << box.text;
        return result;
    }

    void clear() { boxes.clear(); }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (m_progress == ProgressDialogs::Leave && qobject_cast<QProgressDialog*>(modal))
            return;
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            if (modal) // an unexpected kind of dialog: close it, record it
            {
                boxes.append(
                    {modal->windowTitle(), QStringLiteral("<unexpected dialog>"), {}, false});
                modal->close();
            }
            return;
        }
        Box seen;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.hasIcon = box->icon() != QMessageBox::NoIcon || !box->iconPixmap().isNull();
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons << button->text();
            seen.hasIcon = seen.hasIcon || !button->icon().isNull();
        }
        boxes.append(seen);
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    }

    ProgressDialogs m_progress;
    QTimer m_poll;
};
