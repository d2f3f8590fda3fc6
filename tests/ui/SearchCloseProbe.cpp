// Starts a search in the real window, closes the window while the search
// runs and says how long the program took from the close to the end of main.
// Argument: "before-dialog" or "with-dialog".

#include "Form1.h"
#include "HeldSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool withDialog = argc > 1 && std::strcmp(argv[1], "with-dialog") == 0;
    HeldSearch held; // released never: only the close can end it
    QElapsedTimer sinceClose;
    int status = 0;
    {
        Form1 window;
        window.searchRunner().setWork(held.work());
        window.findChild<QLineEdit*>(QStringLiteral("Text18"))->setText(QStringLiteral("1000000"));
        window.show();
        QTimer::singleShot(0, &window, [&window] {
            window.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        });
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            const auto* dialog =
                window.findChild<QProgressDialog*>(QStringLiteral("SearchProgressDialog"));
            const bool dialogShown = dialog && dialog->isVisible();
            // Without the dialog means as soon as the search runs.
            if (!held.running || (withDialog && !dialogShown))
                return;
            poll.stop();
            sinceClose.start();
            window.windowHandle()->close();
        });
        poll.start();
        status = QApplication::exec();
    }
    if (!sinceClose.isValid()) {
        std::printf("the window was never closed during the search\n");
        return 1;
    }
    std::printf("closed during the search, %d search run(s), %lld ms from the close to the end "
                "of main\n",
                held.runs.load(), static_cast<long long>(sinceClose.elapsed()));
    return status;
}
