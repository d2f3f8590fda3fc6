#include "Form1.h"

#include "AnalysisCommand.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Twips to pixels at 96 DPI.
constexpr int px(int twips)
{
    return twips / 15;
}

struct BoxSpec
{
    const char* name;
    int left, top, width;
    const char* text;
};

constexpr BoxSpec kBoxes[] = {
    {"Text13", 1320, 3240, 2055, "1"},     {"Text1", 1320, 3720, 2055, "8.71"},
    {"Text2", 4680, 3720, 2055, "19.06"},  {"Text3", 8040, 3720, 2055, "2.95"},
    {"Text4", 11400, 3720, 2055, "6.82"},  {"Text5", 1320, 4320, 2055, "130.7"},
    {"Text6", 4680, 4320, 2055, "734"},    {"Text7", 8040, 4320, 2055, "80"},
    {"Text8", 11400, 4320, 2055, "-5.19"}, {"Text9", 1320, 4920, 2055, ""},
    {"Text10", 4680, 4920, 2055, ""},      {"Text11", 8040, 4920, 2055, ""},
    {"Text12", 11400, 4920, 2055, ""},     {"Text18", 600, 8280, 1455, "10000"},
    {"Text14", 600, 8640, 1455, "10"},
};

struct LabelSpec
{
    const char* name;
    int left, top, width;
};

constexpr LabelSpec kResults[] = {
    {"Label11", 1320, 5880, 2055}, {"Label12", 4680, 5880, 2055}, {"Label19", 8040, 5880, 2055},
    {"Label27", 11400, 5880, 2055}, {"Label35", 3960, 6480, 1935}, {"Label61", 3960, 6840, 1935},
    {"Label65", 6720, 6840, 1935}, {"Label63", 3960, 7200, 1935}, {"Label67", 6720, 7200, 1935},
    {"Label43", 8160, 8880, 2055}, {"Label44", 8160, 9360, 2055}, {"Label48", 8160, 9840, 2055},
    {"Label46", 11640, 8880, 2055},
};

} // namespace

Form1::Form1(QWidget* parent) : QWidget(parent), m_messageBox(this)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Massima potenza ottenibile da un quadripolo"));
    setFixedSize(973, 687);

    for (const BoxSpec& spec : kBoxes) {
        auto* edit = new QLineEdit(QString::fromLatin1(spec.text), this);
        edit->setObjectName(QString::fromLatin1(spec.name));
        edit->setAlignment(Qt::AlignRight);
        edit->setGeometry(px(spec.left), px(spec.top), px(spec.width), px(285));
    }
    for (const LabelSpec& spec : kResults) {
        auto* result = new QLabel(this);
        result->setObjectName(QString::fromLatin1(spec.name));
        result->setAlignment(Qt::AlignRight | Qt::AlignTop);
        result->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        result->setGeometry(px(spec.left), px(spec.top), px(spec.width), px(255));
    }
    auto* command1 = new QPushButton(QStringLiteral("Calcola Zi, Zout, P,V1,V2"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    command1->setGeometry(px(360), px(6480), px(2655), px(855));
    connect(command1, &QPushButton::clicked, this, &Form1::onCommand1Clicked);

    auto* command2 = new QPushButton(
        QStringLiteral("Trova le impedenze per cui la potenza risulta massima  "), this);
    command2->setObjectName(QStringLiteral("Command2"));
    command2->setGeometry(px(5040), px(8280), px(1935), px(975));
}

QLineEdit* Form1::box(std::string_view name) const
{
    return findChild<QLineEdit*>(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
                                 Qt::FindDirectChildrenOnly);
}

QLabel* Form1::label(std::string_view name) const
{
    return findChild<QLabel*>(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
                              Qt::FindDirectChildrenOnly);
}

QString Form1::boxText(std::string_view control) const
{
    QLineEdit* edit = box(control);
    return edit ? edit->text() : QString();
}

QString Form1::caption(std::string_view name) const
{
    QLabel* l = label(name);
    return l ? l->text() : QString();
}

void Form1::setCaption(std::string_view name, const QString& text)
{
    if (QLabel* l = label(name))
        l->setText(text);
}

void Form1::setResultToolTip(std::string_view name, const QString& toolTip)
{
    if (QLabel* l = label(name))
        l->setToolTip(toolTip);
}

void Form1::onCommand1Clicked()
{
    RunAnalysisCommand(*this, m_state, m_messageBox);
}
