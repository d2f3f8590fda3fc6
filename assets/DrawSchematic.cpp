// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the circuit picture and the application icon into PNG files.
//
//   draw_schematic <schematic.png> <icon.png> <schematic@2x.png>
//
// Run with QT_QPA_PLATFORM=offscreen. The schematic is drawn pixel by pixel without
// anti-aliasing so that every coordinate below is exactly the pixel that ends up in the file.
// The @2x image, for screens with a device pixel ratio of 2, is the same drawing at twice the
// scale: every straight line and filled shape becomes its 2 x 2 blocks, while the circle, the
// sine and the lettering are drawn anew at the doubled size so they stay sharp.
// On success it prints the ink extents of every label, for comparison with the table.

#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace {

// ---- Schematic: size and colours -------------------------------------------------------------

constexpr int ImageWidth = 624;
constexpr int ImageHeight = 218;

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Blue(24, 17, 113); // box, impedances, arrows, lettering
const QColor Green(48, 96, 46); // wires, generator circle

// ---- Schematic: geometry (image pixels, inclusive end points) ---------------------------------

constexpr QPoint FrameTopLeft(0, 0);
constexpr QPoint FrameBottomRight(621, 214);

constexpr QPoint BoxTopLeft(153, 40);
constexpr QPoint BoxBottomRight(457, 173);

constexpr int TopWireY = 48;
constexpr int BottomWireY = 167;

// Port 1. The branch runs down column 55, where the top wire starts; the bottom wire starts at
// x = 56 and meets the column's last pixel.
constexpr int Port1X = 55;
constexpr int Port1BottomWireStartX = 56;
constexpr QPoint ZeTopLeft(50, 59);
constexpr QPoint ZeBottomRight(61, 107);
constexpr QPoint GeneratorCentre(56, 131);
constexpr int GeneratorRadius = 12;        // circle spans x 44..68, y 119..143
constexpr int GeneratorLeadBlueEndY = 149; // below the circle: blue to here, then green

// One sine period across the middle of the generator.
constexpr int SineStartX = 48;
constexpr int SineEndX = 64;
constexpr double SineAmplitude = 3.0;
// Polarity marks just inside the circle: half-length 2 px.
constexpr QPoint PlusCentre(56, 124);
constexpr QPoint MinusCentre(56, 138);
constexpr int SignHalf = 2;

// Port 2. Mirror of port 1: the column is at x = 554, where the bottom wire ends; the top wire
// ends at x = 553.
constexpr int Port2X = 554;
constexpr int Port2TopWireEndX = 553;
constexpr QPoint ZlTopLeft(549, 79);
constexpr QPoint ZlBottomRight(560, 132);

// Arrows: shaft from tail to tip; the filled head is 8 px long and 9 px wide at the base.
struct Arrow
{
    QPoint tail;
    QPoint tip;
};
constexpr int HeadLength = 8; // pixels along the shaft, tip included
constexpr int HeadHalfBase = 4;
constexpr std::array<Arrow, 4> Arrows{{
    {{89, 108}, {121, 108}},  // Zi, to the right
    {{135, 155}, {135, 67}},  // V1, up
    {{470, 153}, {470, 55}},  // V2, up
    {{533, 108}, {498, 108}}, // Zout, to the left
}};

// ---- Schematic: lettering -------------------------------------------------------------------

// Liberation Sans at 12 px has capitals exactly 9 px high; a label's capitals fill the rows
// wanted.top() .. wanted.top() + 8 and descenders go below.
constexpr int LetterPixelSize = 12;
constexpr int CapHeight = 9;

// A label is drawn as runs of text on one baseline, each run placed by the left edge of its ink.
// That lets a label be spaced to its wanted extents, a little tighter or looser than the font's
// own spacing, but never so tight that two glyphs touch.
struct Run
{
    const char* text;
    int inkLeft;
};
struct Label
{
    const char* name;
    QRect wanted; // left, cap top, right, baseline row
    std::array<std::optional<Run>, 3> runs;
};
const std::array<Label, 8> Labels{{
    {"Quadripolo Parametri z",
     QRect(QPoint(231, 78), QPoint(358, 86)),
     {Run{"Quadripolo", 231}, Run{"Parametri", 296}, Run{"z", 354}}},
    {"Ze", QRect(QPoint(24, 75), QPoint(36, 83)), {Run{"Ze", 24}}},
    {"E", QRect(QPoint(30, 126), QPoint(35, 134)), {Run{"E", 30}}},
    {"Zi", QRect(QPoint(96, 89), QPoint(104, 97)), {Run{"Zi", 96}}},
    {"V1", QRect(QPoint(108, 131), QPoint(118, 139)), {Run{"V", 108}, Run{"1", 116}}},
    {"ZL", QRect(QPoint(571, 97), QPoint(583, 105)), {Run{"ZL", 571}}},
    {"V2", QRect(QPoint(478, 129), QPoint(490, 137)), {Run{"V", 478}, Run{"2", 486}}},
    {"Zout", QRect(QPoint(508, 88), QPoint(531, 96)), {Run{"Z", 508}, Run{"out", 516}}},
}};

// ---- Drawing helpers ------------------------------------------------------------------------

void hLine(QPainter& p, int x1, int x2, int y, const QColor& c)
{
    p.fillRect(QRect(QPoint(std::min(x1, x2), y), QPoint(std::max(x1, x2), y)), c);
}

void vLine(QPainter& p, int x, int y1, int y2, const QColor& c)
{
    p.fillRect(QRect(QPoint(x, std::min(y1, y2)), QPoint(x, std::max(y1, y2))), c);
}

void outline(QPainter& p, QPoint topLeft, QPoint bottomRight, const QColor& c)
{
    hLine(p, topLeft.x(), bottomRight.x(), topLeft.y(), c);
    hLine(p, topLeft.x(), bottomRight.x(), bottomRight.y(), c);
    vLine(p, topLeft.x(), topLeft.y(), bottomRight.y(), c);
    vLine(p, bottomRight.x(), topLeft.y(), bottomRight.y(), c);
}

// Midpoint circle, plotted directly so that it is symmetric about the centre pixel.
void circle(QPainter& p, QPoint centre, int r, const QColor& c)
{
    auto plot8 = [&](int dx, int dy) {
        for (const auto& [sx, sy] : {std::pair{dx, dy}, std::pair{dy, dx}})
            for (int mx : {-1, 1})
                for (int my : {-1, 1})
                    p.fillRect(centre.x() + mx * sx, centre.y() + my * sy, 1, 1, c);
    };
    int x = r;
    int y = 0;
    int err = 1 - r;
    while (y <= x) {
        plot8(x, y);
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
}

// The generator circle at the doubled scale: a ring 2 pixels thick around the centre of the
// 2 x 2 block of the 1x centre pixel, over the same span as the 1x circle.
void doubledCircle(QPainter& p, QPoint centre, int r, const QColor& c)
{
    const QPointF at(2 * centre.x() + 1, 2 * centre.y() + 1);
    const double outer = 2 * r + 1;
    const double inner = 2 * r - 1;
    for (int y = 2 * (centre.y() - r) - 1; y <= 2 * (centre.y() + r) + 1; ++y)
        for (int x = 2 * (centre.x() - r) - 1; x <= 2 * (centre.x() + r) + 1; ++x) {
            const double d = std::hypot(x + 0.5 - at.x(), y + 0.5 - at.y());
            if (d >= inner && d < outer)
                p.fillRect(x, y, 1, 1, c);
        }
}

void arrow(QPainter& p, const Arrow& a, const QColor& c)
{
    const int dx = (a.tip.x() > a.tail.x()) - (a.tip.x() < a.tail.x());
    const int dy = (a.tip.y() > a.tail.y()) - (a.tip.y() < a.tail.y());
    if (dy == 0)
        hLine(p, a.tail.x(), a.tip.x(), a.tip.y(), c);
    else
        vLine(p, a.tip.x(), a.tail.y(), a.tip.y(), c);
    // Head filled row by row (or column by column): width grows by 1 px each way per step
    // back from the tip, capped at the base half-width.
    for (int step = 0; step < HeadLength; ++step) {
        const int half = std::min(HeadHalfBase, (step + 1) / 2);
        const QPoint at = a.tip - QPoint(dx, dy) * step;
        if (dy == 0)
            vLine(p, at.x(), at.y() - half, at.y() + half, c);
        else
            hLine(p, at.x() - half, at.x() + half, at.y(), c);
    }
}

QFont letterFont(int scale = 1)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(LetterPixelSize * scale);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// Ink box of a text drawn with its baseline origin at (0, 0).
QRect inkOf(const QFont& font, const QString& text)
{
    constexpr int Pad = 32;
    QImage scratch(Pad * 2 + QFontMetrics(font).horizontalAdvance(text), Pad * 2,
                   QImage::Format_RGB32);
    scratch.fill(White);
    {
        QPainter p(&scratch);
        p.setFont(font);
        p.setPen(Black);
        p.drawText(QPoint(Pad, Pad), text);
    }
    QRect box;
    for (int y = 0; y < scratch.height(); ++y)
        for (int x = 0; x < scratch.width(); ++x)
            if (scratch.pixel(x, y) != White.rgb())
                box |= QRect(x - Pad, y - Pad, 1, 1);
    return box;
}

// Draws the label and returns the ink box it produced.
QRect drawLabel(QPainter& p, const QFont& font, const Label& label, int scale)
{
    const int baseline = (label.wanted.top() + CapHeight) * scale;
    QRect drawn;
    for (const auto& run : label.runs) {
        if (!run)
            continue;
        const QString text = QString::fromLatin1(run->text);
        const QRect ink = inkOf(font, text);
        const QPoint origin(run->inkLeft * scale - ink.left(), baseline);
        p.drawText(origin, text);
        drawn |= ink.translated(origin);
    }
    return drawn;
}

// scale 1 is the image itself, 2 the @2x one.
QImage drawSchematic(QTextStream& report, int scale)
{
    QImage img(ImageWidth * scale, ImageHeight * scale, QImage::Format_RGB32);
    img.fill(White);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    // Whole-pixel rectangles become whole blocks of scale x scale pixels.
    p.scale(scale, scale);

    outline(p, FrameTopLeft, FrameBottomRight, Black);
    outline(p, BoxTopLeft, BoxBottomRight, Blue);

    // Port 1: wires to the box, then down the branch.
    hLine(p, Port1X, BoxTopLeft.x() - 1, TopWireY, Green);
    hLine(p, Port1BottomWireStartX, BoxTopLeft.x() - 1, BottomWireY, Green);
    vLine(p, Port1X, TopWireY, ZeTopLeft.y() - 1, Green);
    outline(p, ZeTopLeft, ZeBottomRight, Blue);
    const int circleTop = GeneratorCentre.y() - GeneratorRadius;
    const int circleBottom = GeneratorCentre.y() + GeneratorRadius;
    vLine(p, Port1X, ZeBottomRight.y() + 1, circleTop - 1, Blue);
    vLine(p, Port1X, circleBottom + 1, GeneratorLeadBlueEndY, Blue);
    vLine(p, Port1X, GeneratorLeadBlueEndY + 1, BottomWireY, Green);

    // Generator: circle, sine, polarity marks.
    if (scale == 1) {
        circle(p, GeneratorCentre, GeneratorRadius, Green);
        QPolygon sine;
        for (int x = SineStartX; x <= SineEndX; ++x) {
            const double phase =
                2.0 * std::numbers::pi * (x - SineStartX) / (SineEndX - SineStartX);
            const int y = GeneratorCentre.y() -
                          static_cast<int>(std::lround(SineAmplitude * std::sin(phase)));
            sine << QPoint(x, y);
        }
        p.setPen(QPen(Blue, 1));
        p.drawPolyline(sine);
    } else {
        p.save();
        p.resetTransform();
        doubledCircle(p, GeneratorCentre, GeneratorRadius, Green);
        // Column by column, 2 pixels thick about the doubled curve; its slope stays under
        // 2 pixels per column, so the line has no gaps.
        const double centreY = 2 * GeneratorCentre.y() + 1;
        const double startX = 2 * SineStartX + 1;
        const double periodX = 2.0 * (SineEndX - SineStartX);
        for (int x = 2 * SineStartX; x <= 2 * SineEndX + 1; ++x) {
            const double phase = 2.0 * std::numbers::pi * (x + 0.5 - startX) / periodX;
            const double y = centreY - 2.0 * SineAmplitude * std::sin(phase);
            p.fillRect(x, static_cast<int>(std::floor(y - 0.5)), 1, 2, Blue);
        }
        p.restore();
    }
    hLine(p, PlusCentre.x() - SignHalf, PlusCentre.x() + SignHalf, PlusCentre.y(), Blue);
    vLine(p, PlusCentre.x(), PlusCentre.y() - SignHalf, PlusCentre.y() + SignHalf, Blue);
    hLine(p, MinusCentre.x() - SignHalf, MinusCentre.x() + SignHalf, MinusCentre.y(), Blue);

    // Port 2: wires from the box, load between them.
    hLine(p, BoxBottomRight.x() + 1, Port2TopWireEndX, TopWireY, Green);
    hLine(p, BoxBottomRight.x() + 1, Port2X, BottomWireY, Green);
    vLine(p, Port2X, TopWireY, ZlTopLeft.y() - 1, Green);
    outline(p, ZlTopLeft, ZlBottomRight, Blue);
    vLine(p, Port2X, ZlBottomRight.y() + 1, BottomWireY - 1, Green);

    for (const Arrow& a : Arrows)
        arrow(p, a, Blue);

    // Lettering in the font of the doubled size, not doubled pixels.
    p.resetTransform();
    const QFont font = letterFont(scale);
    report << "font: " << QFontInfo(font).family() << ' ' << LetterPixelSize * scale << " px\n";
    p.setFont(font);
    p.setPen(Blue);
    for (const Label& label : Labels) {
        const QRect got = drawLabel(p, font, label, scale);
        const QRect wanted(label.wanted.topLeft() * scale,
                           (label.wanted.bottomRight() + QPoint(1, 1)) * scale - QPoint(1, 1));
        report << QString::fromLatin1(label.name).leftJustified(24) << " x " << got.left() << ".."
               << got.right() << " y " << got.top() << ".." << got.bottom() << "   (wanted x "
               << wanted.left() << ".." << wanted.right() << " y " << wanted.top() << ".."
               << wanted.bottom() << ")\n";
    }
    return img;
}

// ---- Icon -----------------------------------------------------------------------------------

// A two-port box fed by a generator and closing on a load, in the schematic's colours.
QImage drawIcon()
{
    constexpr int Size = 256;
    QImage img(Size, Size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);

    // Card.
    p.setPen(QPen(QColor(190, 196, 210), 4));
    p.setBrush(White);
    p.drawRoundedRect(QRectF(10, 10, 236, 236), 36, 36);

    const QPen wire(Green, 10, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    const QPen symbol(Blue, 10, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setBrush(Qt::NoBrush);

    // Wires: generator column at x 52, load column at x 206, rails at y 72 and 184.
    p.setPen(wire);
    p.drawPolyline(QPolygonF{QPointF(92, 72), QPointF(52, 72), QPointF(52, 100)});
    p.drawPolyline(QPolygonF{QPointF(92, 184), QPointF(52, 184), QPointF(52, 156)});
    p.drawPolyline(QPolygonF{QPointF(164, 72), QPointF(206, 72), QPointF(206, 98)});
    p.drawPolyline(QPolygonF{QPointF(164, 184), QPointF(206, 184), QPointF(206, 158)});
    p.drawEllipse(QPointF(52, 128), 27, 27);

    // Sine inside the generator.
    QPainterPath sine;
    for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0;
        const QPointF pt(36 + 32 * t, 128 - 9 * std::sin(2.0 * std::numbers::pi * t));
        if (i == 0)
            sine.moveTo(pt);
        else
            sine.lineTo(pt);
    }
    p.setPen(QPen(Blue, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(sine);

    // Two-port box and load.
    p.setPen(symbol);
    p.setBrush(QColor(226, 230, 246));
    p.drawRect(QRectF(92, 52, 72, 152));
    p.setBrush(White);
    p.drawRect(QRectF(194, 98, 24, 60));

    // "z" in the box.
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(72);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Blue);
    p.drawText(QRectF(92, 52, 72, 146), Qt::AlignCenter, QStringLiteral("z"));
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        err << "usage: draw_schematic <schematic.png> <icon.png> <schematic@2x.png>\n";
        return 2;
    }
    // Any other face would change every label; better no image than a wrong one.
    if (QFontInfo(letterFont()).family() != QStringLiteral("Liberation Sans")) {
        err << "Liberation Sans is not installed\n";
        return 1;
    }
    QTextStream out(stdout);
    if (!drawSchematic(out, 1).save(args[1], "PNG")) {
        err << "cannot write " << args[1] << '\n';
        return 1;
    }
    out << "@2x:\n";
    if (!drawSchematic(out, 2).save(args[3], "PNG")) {
        err << "cannot write " << args[3] << '\n';
        return 1;
    }
    if (!drawIcon().save(args[2], "PNG")) {
        err << "cannot write " << args[2] << '\n';
        return 1;
    }
    return 0;
}
