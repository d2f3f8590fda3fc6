// Checks the pictures compiled into trevalo1_assets: that they are reachable through the
// resource system from an executable linking the static library, and that the schematic has
// its parts at the pixels the window relies on.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTest>

namespace {

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Blue(24, 17, 113);
const QColor Green(48, 96, 46);

// Lettering may run this far past its box: the font's descenders and the tightest spacing that
// keeps neighbouring glyphs apart.
constexpr int LetterSlack = 2;
// How far around a label's box to look for stray lettering; clear of any other drawing.
constexpr int LetterSearch = 6;

QImage schematic()
{
    return QImage(QStringLiteral(":/schematic.png")).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class SchematicImageTest : public QObject
{
    Q_OBJECT

private slots:
    void size()
    {
        const QImage img = schematic();
        QVERIFY2(!img.isNull(), ":/schematic.png is missing from the resource");
        QCOMPARE(img.size(), QSize(624, 218));
    }

    // Anti-aliasing or a stray colour would show up as a fifth colour.
    void onlyFourColours()
    {
        const QImage img = schematic();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c != White && c != Black && c != Blue && c != Green)
                    QFAIL(qPrintable(QStringLiteral("unexpected colour %1 at (%2, %3)")
                                         .arg(c.name())
                                         .arg(x)
                                         .arg(y)));
            }
    }

    void pixel_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("expected");

        QTest::newRow("frame top-left") << QPoint(0, 0) << Black;
        QTest::newRow("frame top-right") << QPoint(621, 0) << Black;
        QTest::newRow("frame bottom-left") << QPoint(0, 214) << Black;
        QTest::newRow("frame bottom-right") << QPoint(621, 214) << Black;
        QTest::newRow("right of frame") << QPoint(622, 100) << White;
        QTest::newRow("below frame") << QPoint(300, 215) << White;
        QTest::newRow("inside frame top-left") << QPoint(1, 1) << White;
        QTest::newRow("inside frame bottom-right") << QPoint(620, 213) << White;

        QTest::newRow("box top-left") << QPoint(153, 40) << Blue;
        QTest::newRow("box top-right") << QPoint(457, 40) << Blue;
        QTest::newRow("box bottom-left") << QPoint(153, 173) << Blue;
        QTest::newRow("box bottom-right") << QPoint(457, 173) << Blue;
        QTest::newRow("box top middle") << QPoint(305, 40) << Blue;
        QTest::newRow("box bottom middle") << QPoint(305, 173) << Blue;
        QTest::newRow("box left middle") << QPoint(153, 106) << Blue;
        QTest::newRow("box right middle") << QPoint(457, 106) << Blue;
        QTest::newRow("box inside") << QPoint(305, 130) << White;
        QTest::newRow("above box") << QPoint(305, 39) << White;

        QTest::newRow("port 1 top wire start") << QPoint(55, 48) << Green;
        QTest::newRow("port 1 top wire") << QPoint(100, 48) << Green;
        QTest::newRow("port 1 top wire at box") << QPoint(152, 48) << Green;
        QTest::newRow("port 1 bottom wire") << QPoint(100, 167) << Green;
        QTest::newRow("port 1 bottom wire start") << QPoint(56, 167) << Green;
        QTest::newRow("port 1 branch above Ze") << QPoint(55, 55) << Green;
        QTest::newRow("port 1 branch above E") << QPoint(55, 113) << Blue;
        QTest::newRow("port 1 branch below E, blue") << QPoint(55, 146) << Blue;
        QTest::newRow("port 1 branch below E, green") << QPoint(55, 160) << Green;
        QTest::newRow("port 2 top wire") << QPoint(500, 48) << Green;
        QTest::newRow("port 2 top wire end") << QPoint(553, 48) << Green;
        QTest::newRow("port 2 bottom wire") << QPoint(500, 167) << Green;
        QTest::newRow("port 2 bottom wire end") << QPoint(554, 167) << Green;
        QTest::newRow("port 2 branch above ZL") << QPoint(554, 60) << Green;
        QTest::newRow("port 2 branch below ZL") << QPoint(554, 150) << Green;

        QTest::newRow("Ze top-left") << QPoint(50, 59) << Blue;
        QTest::newRow("Ze top-right") << QPoint(61, 59) << Blue;
        QTest::newRow("Ze bottom-left") << QPoint(50, 107) << Blue;
        QTest::newRow("Ze bottom-right") << QPoint(61, 107) << Blue;
        QTest::newRow("Ze inside") << QPoint(53, 83) << White;
        QTest::newRow("ZL top-left") << QPoint(549, 79) << Blue;
        QTest::newRow("ZL top-right") << QPoint(560, 79) << Blue;
        QTest::newRow("ZL bottom-left") << QPoint(549, 132) << Blue;
        QTest::newRow("ZL bottom-right") << QPoint(560, 132) << Blue;
        QTest::newRow("ZL inside") << QPoint(552, 105) << White;

        QTest::newRow("generator top") << QPoint(56, 119) << Green;
        QTest::newRow("generator bottom") << QPoint(56, 143) << Green;
        QTest::newRow("generator left") << QPoint(44, 131) << Green;
        QTest::newRow("generator right") << QPoint(68, 131) << Green;
        QTest::newRow("generator plus") << QPoint(56, 124) << Blue;
        QTest::newRow("generator minus") << QPoint(56, 138) << Blue;
        QTest::newRow("generator inside") << QPoint(50, 126) << White;

        QTest::newRow("Zi tip") << QPoint(121, 108) << Blue;
        QTest::newRow("Zi head") << QPoint(117, 110) << Blue;
        QTest::newRow("Zi tail") << QPoint(89, 108) << Blue;
        QTest::newRow("past Zi tip") << QPoint(122, 108) << White;
        QTest::newRow("V1 tip") << QPoint(135, 67) << Blue;
        QTest::newRow("V1 head") << QPoint(133, 71) << Blue;
        QTest::newRow("V1 tail") << QPoint(135, 155) << Blue;
        QTest::newRow("past V1 tip") << QPoint(135, 66) << White;
        QTest::newRow("V2 tip") << QPoint(470, 55) << Blue;
        QTest::newRow("V2 head") << QPoint(472, 59) << Blue;
        QTest::newRow("V2 tail") << QPoint(470, 153) << Blue;
        QTest::newRow("past V2 tip") << QPoint(470, 54) << White;
        QTest::newRow("Zout tip") << QPoint(498, 108) << Blue;
        QTest::newRow("Zout head") << QPoint(502, 106) << Blue;
        QTest::newRow("Zout tail") << QPoint(533, 108) << Blue;
        QTest::newRow("past Zout tip") << QPoint(497, 108) << White;
    }

    void pixel()
    {
        QFETCH(QPoint, at);
        QFETCH(QColor, expected);
        QCOMPARE(schematic().pixelColor(at).name(), expected.name());
    }

    void lettering_data()
    {
        QTest::addColumn<QRect>("box");

        QTest::newRow("Quadripolo Parametri z") << QRect(QPoint(231, 78), QPoint(358, 86));
        QTest::newRow("Ze") << QRect(QPoint(24, 75), QPoint(36, 83));
        QTest::newRow("E") << QRect(QPoint(30, 126), QPoint(35, 134));
        QTest::newRow("Zi") << QRect(QPoint(96, 89), QPoint(104, 97));
        QTest::newRow("V1") << QRect(QPoint(108, 131), QPoint(118, 139));
        QTest::newRow("ZL") << QRect(QPoint(571, 97), QPoint(583, 105));
        QTest::newRow("V2") << QRect(QPoint(478, 129), QPoint(490, 137));
        QTest::newRow("Zout") << QRect(QPoint(508, 88), QPoint(531, 96));
    }

    // The label is drawn inside its box, give or take the slack, and reaches the box's top-left.
    void lettering()
    {
        QFETCH(QRect, box);
        const QImage img = schematic();
        const QRect search = box.adjusted(-LetterSearch, -LetterSearch, LetterSearch, LetterSearch);
        QRect ink;
        for (int y = search.top(); y <= search.bottom(); ++y)
            for (int x = search.left(); x <= search.right(); ++x)
                if (img.pixelColor(x, y) == Blue)
                    ink |= QRect(x, y, 1, 1);
        QVERIFY2(!ink.isEmpty(), "no lettering");
        QCOMPARE(ink.topLeft(), box.topLeft());
        const QRect allowed = box.adjusted(0, 0, LetterSlack, LetterSlack);
        QVERIFY2(allowed.contains(ink),
                 qPrintable(QStringLiteral("lettering spans x %1..%2 y %3..%4")
                                .arg(ink.left())
                                .arg(ink.right())
                                .arg(ink.top())
                                .arg(ink.bottom())));
    }

    void icon()
    {
        const QImage icon(QStringLiteral(":/trevalo1-icon.png"));
        QVERIFY2(!icon.isNull(), ":/trevalo1-icon.png is missing from the resource");
        QCOMPARE(icon.size(), QSize(256, 256));
    }
};

QTEST_MAIN(SchematicImageTest)
#include "SchematicImageTest.moc"
