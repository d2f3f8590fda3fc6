// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QCoreApplication;

// Installs Qt's Italian translations of its own texts (standard buttons, the
// menus of text boxes and labels, dialogs) whatever the regional settings,
// since the whole window speaks Italian. Returns false and installs nothing
// when the file is missing: Qt's texts then stay in English.
bool InstallQtItalianTranslations(QCoreApplication& app);

// The same from another folder.
bool InstallQtItalianTranslations(QCoreApplication& app, const QString& directory);
