// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MessageBox.h"

#include <QStringList>

// Collects what a command would show in its box.
class RecordingMessageBox final : public MessageBox
{
public:
    void show(const QString& text) override { messages << text; }
    QStringList messages;
};
