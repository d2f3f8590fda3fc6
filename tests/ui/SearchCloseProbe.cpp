// Starts a search in the real window, closes the window while the search
// runs and says how long the program took from the close to the end of main.
// First argument: "before-dialog" or "with-dialog". Second, optional:
// "window-system" closes it as the title bar's button does, through the
// platform; otherwise QWindow::close() closes it from within the program.
// Third, optional, for measuring by hand: an N, searched by the real sweep
// instead of a held one; the close comes with the dialog or 0.1 s after the
// click.

#include "Form1.h"
#include "HeldSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <cstdio>
#include <cstring>

namespace {

// A close the program drops would leave it running for good.
constexpr int kIgnoredCloseMilliseconds = 5000;

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool withDialog = argc > 1 && std::strcmp(argv[1], "with-dialog") == 0;
    const bool byWindowSystem = argc > 2 && std::strcmp(argv[2], "window-system") == 0;
    const char* realN = argc > 3 ? argv[3] : nullptr;
    HeldSearch held; // released never: only the close can end it
    QElapsedTimer sinceClick;
    QElapsedTimer sinceClose;
    bool closeIgnored = false;
    bool searchEnded = false; // before the close, with its result shown
    int status = 0;
    {
        Form1 window;
        if (!realN)
            window.workRunner().setSearchWork(held.work());
        window.findChild<QLineEdit*>(QStringLiteral("Text18"))
            ->setText(realN ? QString::fromLatin1(realN) : QStringLiteral("1000000"));
        window.show();
        QTimer::singleShot(0, &window, [&window, &sinceClick] {
            sinceClick.start();
            window.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        });
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            const auto* dialog =
                window.findChild<QProgressDialog*>(QStringLiteral("SearchProgressDialog"));
            const bool dialogShown = dialog && dialog->isVisible();
            // Without the dialog means as soon as the search runs.
            if (realN && !window.findChild<QLabel*>(QStringLiteral("Label46"))->text().isEmpty()) {
                QApplication::exit(1); // too quick to be closed
                return;
            }
            const bool running =
                realN ? sinceClick.isValid() && sinceClick.elapsed() >= 100 : held.running.load();
            if (!running || (withDialog && !dialogShown))
                return;
            poll.stop();
            sinceClose.start();
            QTimer::singleShot(kIgnoredCloseMilliseconds, &window, [&] {
                closeIgnored = true;
                held.released = true;
                QApplication::exit(1);
            });
            if (byWindowSystem) {
                QWindowSystemInterface::handleCloseEvent(window.windowHandle());
                QWindowSystemInterface::flushWindowSystemEvents();
            } else {
                window.windowHandle()->close();
            }
        });
        poll.start();
        status = QApplication::exec();
        searchEnded = !window.findChild<QLabel*>(QStringLiteral("Label46"))->text().isEmpty();
    }
    if (!sinceClose.isValid()) {
        std::printf("the window was never closed during the search\n");
        return 1;
    }
    if (closeIgnored) {
        std::printf("the close was ignored: the window still showed %d ms later\n",
                    kIgnoredCloseMilliseconds);
        return 1;
    }
    if (searchEnded) {
        std::printf("the search had ended before the close\n");
        return 1;
    }
    std::printf("closed during the search, %d search run(s), %lld ms from the close to the end "
                "of main\n",
                realN ? 1 : held.runs.load(), static_cast<long long>(sinceClose.elapsed()));
    return status;
}
