// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the pictures compiled into trevalo1_assets: that they are reachable through the
// resource system from an executable linking the static library, and that the schematic has
// its parts at the pixels the window relies on.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTest>

#include <algorithm>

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

// The same drawing at twice the scale, for screens with a device pixel ratio of 2.
QImage schematic2x()
{
    return QImage(QStringLiteral(":/schematic@2x.png")).convertToFormat(QImage::Format_RGB32);
}

// Where the lettering stands in the 1x image: left, cap top, right, baseline row.
struct Lettering
{
    const char* text;
    QRect box;
};
const Lettering kLettering[] = {
    {"Quadripolo Parametri z", QRect(QPoint(231, 78), QPoint(358, 86))},
    {"Ze", QRect(QPoint(24, 75), QPoint(36, 83))},
    {"E", QRect(QPoint(30, 126), QPoint(35, 134))},
    {"Zi", QRect(QPoint(96, 89), QPoint(104, 97))},
    {"V1", QRect(QPoint(108, 131), QPoint(118, 139))},
    {"ZL", QRect(QPoint(571, 97), QPoint(583, 105))},
    {"V2", QRect(QPoint(478, 129), QPoint(490, 137))},
    {"Zout", QRect(QPoint(508, 88), QPoint(531, 96))},
};

// The @2x image draws the lettering and the generator's circle and sine anew at the doubled
// size, and only them.
bool redrawnAt2x(QPoint at)
{
    const auto near = [at](const QRect& box) {
        return box.adjusted(-LetterSearch, -LetterSearch, LetterSearch, LetterSearch).contains(at);
    };
    return near(QRect(QPoint(44, 119), QPoint(68, 143))) ||
           std::any_of(std::begin(kLettering), std::end(kLettering),
                       [&](const Lettering& l) { return near(l.box); });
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

    void size2x()
    {
        const QImage img(QStringLiteral(":/schematic@2x.png"));
        QVERIFY2(!img.isNull(), ":/schematic@2x.png is missing from the resource");
        QCOMPARE(img.size(), QSize(1248, 436));
        QCOMPARE(img.devicePixelRatio(), 2.0); // from the name, so Qt shows it at 624 x 218
    }

    void onlyFourColours_data()
    {
        QTest::addColumn<QImage>("img");
        QTest::newRow("1x") << schematic();
        QTest::newRow("2x") << schematic2x();
    }

    // Anti-aliasing or a stray colour would show up as a fifth colour.
    void onlyFourColours()
    {
        QFETCH(QImage, img);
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

    void pixel_data() { addPixelRows(); }

    void pixel()
    {
        QFETCH(QPoint, at);
        QFETCH(QColor, expected);
        QCOMPARE(schematic().pixelColor(at).name(), expected.name());
    }

    // Each pixel above is a 2 x 2 block of the same colour at the doubled place: lines twice
    // as thick, nothing moved.
    void pixel2x_data() { addPixelRows(); }

    void pixel2x()
    {
        QFETCH(QPoint, at);
        QFETCH(QColor, expected);
        const QImage img = schematic2x();
        for (const QPoint& d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
            QCOMPARE(img.pixelColor(at * 2 + d).name(), expected.name());
    }

    // Everywhere else every 1x pixel is exactly its 2 x 2 block.
    void doubled_drawing_matches_the_1x_image()
    {
        const QImage img = schematic();
        const QImage doubled = schematic2x();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QPoint at(x, y);
                if (redrawnAt2x(at))
                    continue;
                for (const QPoint& d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
                    if (doubled.pixel(at * 2 + d) != img.pixel(at))
                        QFAIL(qPrintable(QStringLiteral("(%1, %2) differs").arg(x).arg(y)));
            }
    }

    void lettering_data()
    {
        QTest::addColumn<QRect>("box");
        for (const Lettering& l : kLettering)
            QTest::newRow(l.text) << l.box;
    }

    // The label is drawn inside its box, give or take the slack, and reaches the box's top-left.
    void lettering()
    {
        QFETCH(QRect, box);
        const QRect ink = inkAround(schematic(), box, LetterSearch);
        QVERIFY2(!ink.isEmpty(), "no lettering");
        QCOMPARE(ink.topLeft(), box.topLeft());
        const QRect allowed = box.adjusted(0, 0, LetterSlack, LetterSlack);
        QVERIFY2(allowed.contains(ink), qPrintable(describe(ink)));
    }

    // At twice the size in a font of twice the size: its capitals, one row shorter than
    // twice the 1x ones, stand on the doubled baseline.
    void lettering2x_data() { lettering_data(); }

    void lettering2x()
    {
        QFETCH(QRect, box);
        const QRect doubled(box.topLeft() * 2, box.size() * 2);
        const QRect ink = inkAround(schematic2x(), doubled, 2 * LetterSearch);
        QVERIFY2(!ink.isEmpty(), "no lettering");
        QCOMPARE(ink.left(), doubled.left());
        QVERIFY2(ink.top() == doubled.top() || ink.top() == doubled.top() + 1,
                 qPrintable(describe(ink)));
        const QRect allowed = doubled.adjusted(0, 0, 2 * LetterSlack, 2 * LetterSlack + 1);
        QVERIFY2(allowed.contains(ink), qPrintable(describe(ink)));
    }

    void icon()
    {
        const QImage icon(QStringLiteral(":/trevalo1-icon.png"));
        QVERIFY2(!icon.isNull(), ":/trevalo1-icon.png is missing from the resource");
        QCOMPARE(icon.size(), QSize(256, 256));
    }

private:
    static QRect inkAround(const QImage& img, const QRect& box, int margin)
    {
        const QRect search = box.adjusted(-margin, -margin, margin, margin);
        QRect ink;
        for (int y = search.top(); y <= search.bottom(); ++y)
            for (int x = search.left(); x <= search.right(); ++x)
                if (img.pixelColor(x, y) == Blue)
                    ink |= QRect(x, y, 1, 1);
        return ink;
    }

    static QString describe(const QRect& ink)
    {
        return QStringLiteral("lettering spans x %1..%2 y %3..%4")
            .arg(ink.left())
            .arg(ink.right())
            .arg(ink.top())
            .arg(ink.bottom());
    }

    static void addPixelRows()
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
};

QTEST_MAIN(SchematicImageTest)
#include "SchematicImageTest.moc"
