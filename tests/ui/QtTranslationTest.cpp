// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtItalianTranslations.h"

#include "LocaleGuard.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Checks that Qt's own Italian strings reach the standard widgets. Slots run in declaration order
// on one application object: the first asks for the translations in an empty directory and must
// still read English, the second installs them, and the later ones build new widgets and read
// their captions. What the second slot installs is never removed, so the later slots depend on it
// and the English check must stay first.
QString buttonText(QDialogButtonBox::StandardButton which)
{
    // A new box on each call takes its caption from the translators installed at that moment. The
    // box owns the button, so only the text leaves.
    QDialogButtonBox box(which);
    return box.button(which)->text().remove(u'&');
}

} // namespace

// Runs in order: first without the file, then with Qt's own.
class QtTranslationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { verifyExpectedDecimalPoint(); }
    void missing_file_installs_nothing_and_keeps_english();
    void qt_italian_file_is_found_and_installed();
    void standard_buttons_read_italian_data();
    void standard_buttons_read_italian();
    void text_box_menu_and_progress_dialog_read_italian();
};

void QtTranslationTest::missing_file_installs_nothing_and_keeps_english()
{
    const QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // The empty directory stands in for a missing file; a refusal must leave the captions
    // untouched, as the next line shows.
    QVERIFY(!InstallQtItalianTranslations(*QCoreApplication::instance(), empty.path()));
    QCOMPARE(buttonText(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
}

void QtTranslationTest::qt_italian_file_is_found_and_installed()
{
    QVERIFY(InstallQtItalianTranslations(*QCoreApplication::instance()));
}

void QtTranslationTest::standard_buttons_read_italian_data()
{
    QTest::addColumn<QDialogButtonBox::StandardButton>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("Cancel") << QDialogButtonBox::Cancel << "Annulla";
    QTest::newRow("Save") << QDialogButtonBox::Save << "Salva";
    QTest::newRow("Close") << QDialogButtonBox::Close << "Chiudi";
    QTest::newRow("Yes") << QDialogButtonBox::Yes << "Sì";
}

void QtTranslationTest::standard_buttons_read_italian()
{
    QFETCH(QDialogButtonBox::StandardButton, button);
    QFETCH(QString, text);
    QCOMPARE(buttonText(button), text);
    QMessageBox box;
    // Both StandardButton enums give the same button the same number, so the cast through int
    // keeps the meaning.
    box.setStandardButtons(static_cast<QMessageBox::StandardButton>(static_cast<int>(button)));
    QCOMPARE(box.buttons().value(0)->text().remove(u'&'), text);
}

void QtTranslationTest::text_box_menu_and_progress_dialog_read_italian()
{
    QLineEdit edit(QStringLiteral("1"));
    // The caller owns this menu; declared after the edit, it is destroyed before it.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList entries;
    // The shortcut follows a tab: "&Copia\tCtrl+C" is kept as "Copia".
    for (const QAction* action : menu->actions())
        entries << action->text().section(u'\t', 0, 0).remove(u'&');
    QVERIFY2(entries.contains(QStringLiteral("Copia")), qPrintable(entries.join(u'|')));
    QVERIFY2(entries.contains(QStringLiteral("Incolla")), qPrintable(entries.join(u'|')));

    QProgressDialog progress;
    auto* cancel = progress.findChild<QPushButton*>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text().remove(u'&'), QStringLiteral("Annulla"));
}

QTEST_MAIN(QtTranslationTest)
#include "QtTranslationTest.moc"
