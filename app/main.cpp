#include "Form1.h"
#include "QtItalianTranslations.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("trevalo1"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/trevalo1-icon.png")));
    // Without the file Qt's own texts stay in English; the program runs all the same.
    InstallQtItalianTranslations(app);
    Form1 window;
    window.show();
    return QApplication::exec();
}
