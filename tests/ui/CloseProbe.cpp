// SPDX-License-Identifier: GPL-3.0-or-later
// Starts long work in the real window, closes the window while the work
// runs and says how long the program took from the close to the end of main.
// First argument: the work, "search" or "export". Second: "before-dialog" or
// "with-dialog". Third, optional: "window-system" closes it as the title
// bar's button does, through the platform; otherwise QWindow::close()
// closes it from within the program. Fourth, optional, for measuring by
// hand: an N, searched by the real sweep (and, for an export, written by the
// real write) instead of held work; the close comes with the dialog or 0.1 s
// after the work starts.
// An export goes over a file that holds "vecchio\n": the probe fails unless
// that file is left as it was and alone in its folder.

#include "Form1.h"
#include "HeldExport.h"
#include "HeldSearch.h"
#include "SweepChart.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <cstdio>
#include <cstring>

namespace {

// A close the program drops would leave it running for good.
constexpr int kIgnoredCloseMilliseconds = 5000;

const QByteArray kOldFile = "vecchio\n";

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool exporting = argc > 1 && std::strcmp(argv[1], "export") == 0;
    const bool withDialog = argc > 2 && std::strcmp(argv[2], "with-dialog") == 0;
    const bool byWindowSystem = argc > 3 && std::strcmp(argv[3], "window-system") == 0;
    const char* realN = argc > 4 ? argv[4] : nullptr;
    const char* work = exporting ? "export" : "search";
    const QString dialogName =
        exporting ? QStringLiteral("CsvProgressDialog") : QStringLiteral("SearchProgressDialog");

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("campioni.csv"));
    if (exporting) {
        QFile old(path);
        if (!old.open(QIODevice::WriteOnly) || old.write(kOldFile) != kOldFile.size()) {
            std::printf("the old file could not be written\n");
            return 1;
        }
    }

    HeldSearch heldSearch; // released never: only the close can end it
    HeldExport heldExport; // likewise
    QElapsedTimer sinceStart;
    QElapsedTimer sinceClose;
    bool closeIgnored = false;
    bool workEnded = false; // before the close, with its result shown
    int status = 0;
    {
        Form1 window;
        window.findChild<QLineEdit*>(QStringLiteral("Text18"))
            ->setText(realN ? QString::fromLatin1(realN)
                            : QString::fromLatin1(exporting ? "1000" : "1000000"));
        window.show();
        auto* command2 = window.findChild<QPushButton*>(QStringLiteral("Command2"));
        if (exporting) {
            // The search to export, run to its end.
            command2->click();
            auto* chart = window.findChild<SweepChart*>(QStringLiteral("SweepChart"));
            if (!chart) {
                std::printf("the search to export showed no plot\n");
                return 1;
            }
            chart->setCsvFileChooser([&path](QWidget*) { return path; });
            if (!realN)
                chart->setCsvWriter(heldExport.writer());
            QTimer::singleShot(0, chart, [chart, &sinceStart] {
                sinceStart.start();
                chart->findChild<QAction*>(QStringLiteral("ExportSamples"))->trigger();
            });
        } else {
            if (!realN)
                window.workRunner().setSearchWork(heldSearch.work());
            QTimer::singleShot(0, &window, [command2, &sinceStart] {
                sinceStart.start();
                command2->click();
            });
        }
        const auto ended = [&] {
            return exporting ? contents(path) != kOldFile
                             : !window.findChild<QLabel*>(QStringLiteral("Label46"))->text().isEmpty();
        };
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            const auto* dialog = window.findChild<QProgressDialog*>(dialogName);
            const bool dialogShown = dialog && dialog->isVisible();
            // Without the dialog means as soon as the work runs.
            if (realN && ended()) {
                QApplication::exit(1); // too quick to be closed
                return;
            }
            const bool held = exporting ? heldExport.running.load() : heldSearch.running.load();
            const bool running = realN ? sinceStart.isValid() && sinceStart.elapsed() >= 100 : held;
            if (!running || (withDialog && !dialogShown))
                return;
            poll.stop();
            sinceClose.start();
            QTimer::singleShot(kIgnoredCloseMilliseconds, &window, [&] {
                closeIgnored = true;
                heldSearch.released = true;
                heldExport.released = true;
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
        workEnded = ended();
    }
    if (!sinceClose.isValid()) {
        std::printf("the window was never closed during the %s\n", work);
        return 1;
    }
    if (closeIgnored) {
        std::printf("the close was ignored: the window still showed %d ms later\n",
                    kIgnoredCloseMilliseconds);
        return 1;
    }
    if (workEnded) {
        std::printf("the %s had ended before the close\n", work);
        return 1;
    }
    if (exporting && QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System) !=
                         QStringList{QStringLiteral("campioni.csv")}) {
        std::printf("the export left other files: %s\n",
                    qPrintable(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).join(' ')));
        return 1;
    }
    const int runs = realN ? 1 : exporting ? heldExport.runs.load() : heldSearch.runs.load();
    std::printf("closed during the %s, %d %s run(s), %lld ms from the close to the end of main\n",
                work, runs, work, static_cast<long long>(sinceClose.elapsed()));
    return status;
}
