// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FormAccess.h"

#include <QHash>
#include <QString>

#include <string>

// The window's texts and captions without widgets, for command tests.
class FakeForm final : public FormAccess
{
public:
    FakeForm()
    {
        // The start-up texts of the window.
        boxes = {{"Text13", "1"},    {"Text1", "8.71"},   {"Text2", "19.06"}, {"Text3", "2.95"},
                 {"Text4", "6.82"},  {"Text5", "130.7"},  {"Text6", "734"},   {"Text7", "80"},
                 {"Text8", "-5.19"}, {"Text9", ""},       {"Text10", ""},     {"Text11", ""},
                 {"Text12", ""},     {"Text18", "10000"}, {"Text14", "10"}};
    }

    QString boxText(std::string_view control) const override
    {
        reads << key(control);
        return boxes.value(key(control));
    }
    QString caption(std::string_view label) const override { return captions.value(key(label)); }
    void setCaption(std::string_view label, const QString& text) override
    {
        captions[key(label)] = text;
    }
    void setResultToolTip(std::string_view label, const QString& text) override
    {
        toolTips[key(label)] = text;
    }

    void setBoxText(std::string_view control, const QString& text) override
    {
        boxes[key(control)] = text;
    }
    void setZSource(const QString& text) override { zSource = text; }

    static QString key(std::string_view name)
    {
        return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    }

    QHash<QString, QString> boxes;
    QHash<QString, QString> captions;
    QHash<QString, QString> toolTips;
    QString zSource;
    mutable QStringList reads;
};
