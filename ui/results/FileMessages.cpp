// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileMessages.h"

#include <QDir>
#include <QFileDevice>

QString QuotedPath(const QString& path)
{
    return QStringLiteral("«%1»").arg(QDir::toNativeSeparators(path));
}

QString WriteFailureCause(const QFileDevice& file)
{
    const QString cause = file.errorString();
    return cause.isEmpty() ? QStringLiteral("errore sconosciuto") : cause;
}
