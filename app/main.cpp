#include "Form1.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("trevalo1"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/trevalo1-icon.png")));
    Form1 window;
    window.show();
    return QApplication::exec();
}
