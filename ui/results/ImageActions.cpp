// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageActions.h"

#include "ImageFile.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QWidget>

namespace {

QAction* newAction(QWidget* owner, const QString& name, const QString& text)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(name);
    return action;
}

} // namespace

ImageActions::ImageActions(QWidget* owner, const QString& namePrefix, const QString& suggestedName,
                           std::function<QImage()> image, MessageBox& box)
    : QObject(owner), m_owner(owner),
      m_copy(newAction(owner, namePrefix + QStringLiteral("CopyImage"),
                       QStringLiteral("Copia immagine"))),
      m_save(newAction(owner, namePrefix + QStringLiteral("SaveImage"),
                       QStringLiteral("Salva immagine…"))),
      m_image(std::move(image)),
      m_choose([suggestedName](QWidget* parent) { return ChooseImageFile(parent, suggestedName); }),
      m_box(&box)
{
    connect(m_copy, &QAction::triggered, this, &ImageActions::onCopyTriggered);
    connect(m_save, &QAction::triggered, this, &ImageActions::onSaveTriggered);
}

void ImageActions::addTo(QMenu& menu) const
{
    menu.addAction(m_copy);
    menu.addAction(m_save);
}

void ImageActions::setFileChooser(std::function<QString(QWidget*)> choose)
{
    m_choose = std::move(choose);
}

void ImageActions::setMessageBox(MessageBox& box)
{
    m_box = &box;
}

void ImageActions::onCopyTriggered()
{
    QGuiApplication::clipboard()->setImage(m_image());
}

void ImageActions::onSaveTriggered()
{
    const QString path = m_choose ? m_choose(m_owner->window()) : QString();
    if (!path.isEmpty())
        SaveImageFile(m_image(), path, *m_box);
}
