// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1.h"

#include <QApplication>
#include <QTest>

// The window on a screen with a device pixel ratio of 2.
class HighDpiTest : public QObject
{
    Q_OBJECT

private slots:
    void schematic_shows_the_2x_image_at_the_same_logical_size();
};

void HighDpiTest::schematic_shows_the_2x_image_at_the_same_logical_size()
{
    Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.devicePixelRatioF(), 2.0);
    QCOMPARE(window.size(), QSize(973, 687));

    auto* picture = window.findChild<QWidget*>(QStringLiteral("Picture1"));
    QVERIFY(picture);
    QCOMPARE(picture->geometry(), QRect(24, 8, 617, 193));
    const QPixmap grab = picture->grab();
    QCOMPARE(grab.devicePixelRatio(), 2.0);
    const QImage shown = grab.toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(1234, 386));

    // Pixel for pixel the sharp image, not the 1x one scaled up.
    const QImage sharp =
        QImage(QStringLiteral(":/schematic@2x.png")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(sharp.size(), QSize(1248, 436));
    QCOMPARE(shown.copy(4, 4, 1226, 378), sharp.copy(0, 0, 1226, 378));
}

int main(int argc, char* argv[])
{
    // Before the application exists, as a desktop setting would be.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    HighDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HighDpiTest.moc"
