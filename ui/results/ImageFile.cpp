// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageFile.h"

#include "FileMessages.h"
#include "MessageBox.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

QString ChooseImageFile(QWidget* parent, const QString& suggestedName)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Salva immagine"), suggestedName,
                                        QStringLiteral("Immagini PNG (*.png)"));
}

bool SaveImageFile(const QImage& image, QString path, MessageBox& box)
{
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        box.show(
            QStringLiteral("L'immagine non è stata salvata: impossibile creare il file %1: %2.")
                .arg(QuotedPath(path), WriteFailureCause(file)));
        return false;
    }
    // commit() does not report a failure to write out the file's buffer.
    if (!image.save(&file, "PNG") || !file.flush() || !file.commit()) {
        box.show(
            QStringLiteral("L'immagine non è stata salvata: impossibile scrivere il file %1: %2.")
                .arg(QuotedPath(path), WriteFailureCause(file)));
        return false;
    }
    return true;
}
