// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QFileDevice;

// The pieces of a message about a file the program writes: the path as the
// system writes it, in «», and the cause a failed write gives, or
// "errore sconosciuto" where it gives none.
QString QuotedPath(const QString& path);
QString WriteFailureCause(const QFileDevice& file);
