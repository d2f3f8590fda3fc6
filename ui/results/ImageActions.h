// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class MessageBox;
class QAction;
class QImage;
class QMenu;
class QWidget;

// "Copia immagine" and "Salva immagine…" for a chart's context menu: the
// first puts the chart's image on the clipboard, the second asks where to
// save it as a PNG (in a dialog over the chart's window) and says in the
// box why it was not saved.
class ImageActions final : public QObject
{
    Q_OBJECT

public:
    // The actions are owner's, named namePrefix + "CopyImage" and
    // namePrefix + "SaveImage"; the dialog offers suggestedName.
    ImageActions(QWidget* owner, const QString& namePrefix, const QString& suggestedName,
                 std::function<QImage()> image, MessageBox& box);

    QAction* copyAction() const { return m_copy; }
    QAction* saveAction() const { return m_save; }
    // Both entries, in this order, at the end of menu.
    void addTo(QMenu& menu) const;

    // Test seam: where "Salva immagine…" writes; empty: nothing.
    void setFileChooser(std::function<QString(QWidget*)> choose);
    void setMessageBox(MessageBox& box);

private slots:
    void onCopyTriggered();
    void onSaveTriggered();

private:
    QWidget* m_owner;
    QAction* m_copy;
    QAction* m_save;
    std::function<QImage()> m_image;
    std::function<QString(QWidget*)> m_choose;
    MessageBox* m_box;
};
