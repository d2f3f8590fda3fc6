// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1.h"
#include "QtItalianTranslations.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

void describe(QCommandLineParser& parser, const QCommandLineOption& frequency)
{
    parser.setApplicationDescription(
        QStringLiteral("Massima potenza ottenibile da un quadripolo.\n"
                       "Con FILE (Touchstone: .s2p, .z2p, .y2p, .h2p, .g2p, .ts) i parametri z "
                       "vengono dal file, alla frequenza scelta."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(frequency);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Il file Touchstone di un quadripolo."),
                                 QStringLiteral("[FILE]"));
}

// --help and --version print and end; they need no display.
bool onlyPrints(int argc, char* argv[])
{
    for (int k = 1; k < argc; ++k) {
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[k], option) == 0)
                return true;
        }
    }
    return false;
}

void name(QCoreApplication& app)
{
    QCoreApplication::setApplicationName(QStringLiteral("trevalo1"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TREVALO1_VERSION));
    // Lets the desktop match the window to its menu entry, named by the id.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.trevalo1"));
    // Without the file Qt's own texts stay in English; the program runs all the same.
    InstallQtItalianTranslations(app);
}

} // namespace

int main(int argc, char* argv[])
{
    const QCommandLineOption frequency(
        QStringLiteral("frequency"),
        QStringLiteral("Prende i parametri z alla frequenza F, in hertz, anche con l'unità "
                       "(1.5GHz, 750MHz, 1e9); senza, si sceglie la frequenza da una tabella."),
        QStringLiteral("F"));
    if (onlyPrints(argc, argv)) {
        QCoreApplication app(argc, argv);
        name(app);
        QCommandLineParser parser;
        describe(parser, frequency);
        parser.process(app);
        return 0;
    }

    QApplication app(argc, argv);
    name(app);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/trevalo1-icon.png")));
    QCommandLineParser parser;
    describe(parser, frequency);
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        // The same way as Qt's own errors of the command line.
        fputs(qPrintable(QStringLiteral("trevalo1: un solo FILE alla volta.\n")), stderr);
        return 1;
    }

    Form1 window;
    window.show();
    if (!files.isEmpty() || parser.isSet(frequency)) {
        const QString path = files.isEmpty() ? QString() : files.front();
        const std::optional<QString> at =
            parser.isSet(frequency) ? std::optional<QString>(parser.value(frequency))
                                    : std::nullopt;
        // Once the window is up, so that its messages and the chooser stand over it.
        QTimer::singleShot(0, &window, [&window, path, at] { window.openFile(path, at); });
    }
    return QApplication::exec();
}
