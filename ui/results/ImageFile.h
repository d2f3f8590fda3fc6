// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class MessageBox;
class QImage;
class QWidget;

// "Salva immagine": the save dialog for a PNG, offering suggestedName.
// Empty when the user cancels.
QString ChooseImageFile(QWidget* parent, const QString& suggestedName);

// Writes the image as a PNG to path (".png" added when it has no suffix)
// through a QSaveFile, so that a failure leaves any earlier file as it was,
// and says in the box that it was not saved, naming the file and the cause
// the system gives. True when written.
bool SaveImageFile(const QImage& image, QString path, MessageBox& box);
