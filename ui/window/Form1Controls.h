// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window's controls, one per row, in twips as laid out; Form1.cpp builds
// and wires the window from them.

#include <QRgb>

#include <cstddef>

namespace Form1Controls {

// The layout is given in twips (1/1440 inch); 15 twips make one pixel at
// 96 DPI. Sizes below are left, top, width, height from the top-left corner
// of the client area.
struct Rect
{
    int left, top, width, height;
};

struct Point
{
    int left, top;
};

enum class Kind { Label, TextBox, Button, Picture };

// 8.25 and 9.75 points at 96 DPI.
enum class Size { Small, Large };

enum class Look {
    Plain,
    RightAligned,
    SearchResult, // pure white, sunken border, right-aligned
    Sunken,
};

enum class Border { None, Sunken };

// Result captions can be selected and copied; the others are plain labels.
enum class Role { Caption, Result };

// A row of a mixed table: labels, boxes, buttons and the picture.
struct ControlRow
{
    const char* name;
    Kind kind;
    Rect at;
    const char* text;
    Size size;
    Look look;
    const char* accessibleName; // boxes, buttons and result labels
};

// Tables keep one control per row, to be read against the layout.
// clang-format off
constexpr Rect kClientArea{0, 0, 14595, 10305};

// The free area right of the schematic, 8 pixels clear of Picture1, of the
// window's edge and of the z12 row (Text3, Label29, Text4 at top 3720).
constexpr Rect kSweepChartAt{9735, 120, 4740, 3480};

// The way in from files, in free areas: the button beside E, under the
// schematic and 10 pixels clear of the z12 row; the source label under the
// search's inputs, left of its results.
constexpr Rect kOpenFileAt{4680, 3180, 2055, 375};
constexpr Rect kZSourceAt{240, 9420, 6735, 735};

// From the optimum to the parts: in the free area right of the analysis's
// results, in the column of Im(Zout) and level with P, below Label27 and
// above Label42.
constexpr Rect kMatchingAt{11400, 6480, 2055, 375};

constexpr ControlRow kSchematicAndHeadings[] = {
    {"Picture1", Kind::Picture, {360, 120, 9255, 2895}, "", Size::Small, Look::Sunken, nullptr},
    {"Label1", Kind::Label, {7080, 3120, 615, 255}, "Dati:", Size::Large, Look::Plain, nullptr},
    {"Label59", Kind::Label, {6840, 5400, 1935, 375}, "Risultati:", Size::Large, Look::Plain,
     nullptr},
    {"Label42", Kind::Label, {7200, 7920, 4335, 375},
     "Valori di impedenza del generatore e del carico per cui la potenza sul carico è massima",
     Size::Small, Look::Plain, nullptr},
};

constexpr ControlRow kGeneratorVoltage[] = {
    {"Label40", Kind::Label, {840, 3240, 375, 375}, "E", Size::Large, Look::Plain, nullptr},
    {"Text13", Kind::TextBox, {1320, 3240, 2055, 285}, "1", Size::Small, Look::Plain, "E"},
    {"Label54", Kind::Label, {3600, 3240, 735, 375}, "[Veff]", Size::Small, Look::Plain, nullptr},
};

// Caption in the large font with a gap of blanks before ")", the index in
// the small font above it inside the gap, and the box beside them.
struct ZParameterRow
{
    const char* quantity;
    const char* caption;
    const char* captionText;
    Rect captionAt;
    const char* subscript;
    const char* subscriptText;
    Point subscriptAt;
    const char* box;
    Point boxAt;
    const char* initialText;
};

constexpr int kSubscriptSize = 255;
constexpr int kBoxWidth = 2055;
constexpr int kBoxHeight = 285;

constexpr ZParameterRow kZParameters[] = {
    {"Re(z11)", "Label15", "Re(z    )", {120, 3720, 1215, 495}, "Label2", "11", {600, 3840},
     "Text1", {1320, 3720}, "8.71"},
    {"Im(z11)", "Label5", "Im(z     )", {3600, 3720, 1095, 495}, "Label4", "11", {4080, 3840},
     "Text2", {4680, 3720}, "19.06"},
    {"Re(z12)", "Label25", "Re(z    )", {6840, 3720, 1215, 495}, "Label24", "12", {7320, 3840},
     "Text3", {8040, 3720}, "2.95"},
    {"Im(z12)", "Label29", "Im(z     )", {10200, 3720, 1215, 495}, "Label28", "12", {10680, 3840},
     "Text4", {11400, 3720}, "6.82"},
    {"Re(z21)", "Label17", "Re(z    )", {120, 4320, 1215, 495}, "Label8", "21", {600, 4440},
     "Text5", {1320, 4320}, "130.7"},
    {"Im(z21)", "Label21", "Im(z     )", {3600, 4320, 1095, 495}, "Label20", "21", {4080, 4440},
     "Text6", {4680, 4320}, "734"},
    {"Re(z22)", "Label37", "Re(z    )", {6840, 4320, 1215, 495}, "Label36", "22", {7320, 4440},
     "Text7", {8040, 4320}, "80"},
    {"Im(z22)", "Label33", "Im(z     )", {10200, 4320, 1095, 375}, "Label32", "22", {10680, 4440},
     "Text8", {11400, 4320}, "-5.19"},
};

// Captions in the large font; boxes empty at start, default background.
struct ImpedanceRow
{
    const char* quantity;
    const char* caption;
    const char* captionText;
    Rect captionAt;
    const char* box;
    Point boxAt;
};

constexpr ImpedanceRow kImpedances[] = {
    {"Re(Ze)", "Label3", "Re(Ze)", {240, 4920, 1095, 375}, "Text9", {1320, 4920}},
    {"Im(Ze)", "Label7", "Im(Ze)", {3600, 4920, 975, 375}, "Text10", {4680, 4920}},
    {"Re(ZL)", "Label9", "Re(ZL)", {6840, 4920, 975, 375}, "Text11", {8040, 4920}},
    {"Im(ZL)", "Label10", "Im(ZL)", {10200, 4920, 975, 375}, "Text12", {11400, 4920}},
};

constexpr ControlRow kAnalysisButton[] = {
    {"Command1", Kind::Button, {360, 6480, 2655, 855}, "Calcola Zi, Zout, P,V1,V2", Size::Small,
     Look::Plain, "Calcola Zi, Zout, P, V1, V2"},
};

// Result labels: empty, right-aligned, small font, system colour 9.
struct AnalysisRow
{
    const char* quantity;
    const char* caption;
    const char* captionText;
    Size size;
    Rect captionAt;
    const char* result;
    Rect resultAt;
    Border border;
};

constexpr AnalysisRow kAnalysisResults[] = {
    {"Re(Zi)", "Label13", "Re(Zi)", Size::Large, {240, 5880, 855, 255}, "Label11",
     {1320, 5880, 2055, 255}, Border::Sunken},
    {"Im(Zi)", "Label14", "Im(Zi)", Size::Large, {3600, 5880, 855, 255}, "Label12",
     {4680, 5880, 2055, 255}, Border::Sunken},
    {"Re(Zout)", "Label23", "Re(Zout)", Size::Large, {6840, 5880, 975, 255}, "Label19",
     {8040, 5880, 2055, 255}, Border::Sunken},
    {"Im(Zout)", "Label31", "Im(Zout)", Size::Large, {10200, 5880, 975, 255}, "Label27",
     {11400, 5880, 2055, 255}, Border::Sunken},
    {"P", "Label39", "P", Size::Large, {3480, 6480, 255, 375}, "Label35", {3960, 6480, 1935, 255},
     Border::Sunken},
    {"Re(V2)", "Label62", "Re(V2)", Size::Small, {3120, 6840, 615, 255}, "Label61",
     {3960, 6840, 1935, 255}, Border::Sunken},
    {"Im(V2)", "Label66", "Im(V2)", Size::Small, {6000, 6840, 735, 255}, "Label65",
     {6720, 6840, 1935, 255}, Border::Sunken},
    {"Re(V1)", "Label64", "Re(V1)", Size::Small, {3120, 7200, 615, 255}, "Label63",
     {3960, 7200, 1935, 255}, Border::Sunken},
    {"Im(V1)", "Label68", "Im(V1)", Size::Small, {6000, 7200, 615, 255}, "Label67",
     {6720, 7200, 1935, 255}, Border::None},
};

constexpr ControlRow kPowerUnit[] = {
    {"Label55", Kind::Label, {6000, 6480, 495, 255}, "[W]", Size::Small, Look::Plain, nullptr},
    {"Label58", Kind::Label, {6600, 6480, 2535, 255}, "Potenza effettiva sul carico", Size::Small,
     Look::Plain, nullptr},
};

constexpr ControlRow kSearch[] = {
    {"Label45", Kind::Label, {240, 8280, 255, 255}, "N", Size::Small, Look::Plain, nullptr},
    {"Text18", Kind::TextBox, {600, 8280, 1455, 285}, "10000", Size::Small, Look::Plain, "N"},
    {"Label56", Kind::Label, {2280, 8280, 2055, 375}, "Numero campioni", Size::Small, Look::Plain,
     nullptr},
    {"Label53", Kind::Label, {240, 8640, 255, 255}, "k", Size::Small, Look::Plain, nullptr},
    {"Text14", Kind::TextBox, {600, 8640, 1455, 285}, "10", Size::Small, Look::Plain, "k"},
    {"Label57", Kind::Label, {2280, 8640, 2655, 615},
     "coefficiente di esplorazione  Im(Ze) max = k*Im(z11)", Size::Small, Look::Plain, nullptr},
    {"Command2", Kind::Button, {5040, 8280, 1935, 975},
     "Trova le impedenze per cui la potenza risulta massima  ", Size::Small, Look::Plain,
     "Trova le impedenze per cui la potenza risulta massima"},
    {"Label52", Kind::Label, {7200, 8400, 1095, 255}, "Re(Ze) = 0", Size::Small,
     Look::RightAligned, nullptr},
    {"Label49", Kind::Label, {7320, 8880, 735, 255}, "Im(Ze)", Size::Small, Look::Plain, nullptr},
    {"Label43", Kind::Label, {8160, 8880, 2055, 255}, "", Size::Small, Look::SearchResult,
     "Im(Ze) per la potenza massima"},
    {"Label50", Kind::Label, {7320, 9360, 735, 255}, "Re(ZL)", Size::Small, Look::Plain, nullptr},
    {"Label44", Kind::Label, {8160, 9360, 2055, 255}, "", Size::Small, Look::SearchResult,
     "Re(ZL) per la potenza massima"},
    {"Label51", Kind::Label, {7320, 9840, 735, 255}, "Im(ZL)", Size::Small, Look::Plain, nullptr},
    {"Label48", Kind::Label, {8160, 9840, 2055, 255}, "", Size::Small, Look::SearchResult,
     "Im(ZL) per la potenza massima"},
    {"Label47", Kind::Label, {10920, 8880, 615, 255}, "Pmax", Size::Small, Look::Plain, nullptr},
    {"Label46", Kind::Label, {11640, 8880, 2055, 255}, "", Size::Small, Look::SearchResult, "Pmax"},
    {"Label60", Kind::Label, {13800, 8880, 495, 255}, "[W]", Size::Small, Look::Plain, nullptr},
};

// Labels drawn over a neighbour they share a strip with; boxes, buttons and
// the picture go above all labels afterwards.
constexpr const char* kLabelsOnTop[] = {
    "Label2",  "Label4",  "Label24", "Label28", "Label8", "Label20", "Label36",
    "Label32", "Label66", "Label62", "Label57",
};

// Not the order on the screen.
constexpr const char* kFocusOrder[] = {
    "Picture1", "Text1",  "Text8",  "Text7",  "Text6",    "Text5",  "Text4",
    "Text3",    "Text2",  "Text9",  "Text10", "Text11",   "Text12", "Command1",
    "Text13",   "Command2", "Text18", "Text14",
};

// clang-format on

// Platform colours: index 10 (active window border) as in the classic
// scheme, index 9 (active title-bar text) white.
constexpr QRgb kActiveBorderColour = qRgb(192, 192, 192);
constexpr QRgb kCaptionTextColour = qRgb(255, 255, 255);
constexpr QRgb kSearchResultColour = qRgb(255, 255, 255);

constexpr bool isWholePixels(Rect r)
{
    return r.left % 15 == 0 && r.top % 15 == 0 && r.width % 15 == 0 && r.height % 15 == 0;
}

constexpr bool isWholePixels(Point p)
{
    return p.left % 15 == 0 && p.top % 15 == 0;
}

constexpr bool isWholePixels(const ControlRow& row)
{
    return isWholePixels(row.at);
}

constexpr bool isWholePixels(const ZParameterRow& row)
{
    return isWholePixels(row.captionAt) && isWholePixels(row.subscriptAt) &&
           isWholePixels(row.boxAt);
}

constexpr bool isWholePixels(const ImpedanceRow& row)
{
    return isWholePixels(row.captionAt) && isWholePixels(row.boxAt);
}

constexpr bool isWholePixels(const AnalysisRow& row)
{
    return isWholePixels(row.captionAt) && isWholePixels(row.resultAt);
}

template <typename Row, std::size_t N> constexpr bool allWholePixels(const Row (&rows)[N])
{
    for (const Row& row : rows) {
        if (!isWholePixels(row))
            return false;
    }
    return true;
}

static_assert(isWholePixels(kClientArea) && allWholePixels(kSchematicAndHeadings) &&
                  allWholePixels(kGeneratorVoltage) && allWholePixels(kZParameters) &&
                  allWholePixels(kImpedances) && allWholePixels(kAnalysisButton) &&
                  allWholePixels(kAnalysisResults) && allWholePixels(kPowerUnit) &&
                  allWholePixels(kSearch) && isWholePixels(kSweepChartAt) &&
                  isWholePixels(kOpenFileAt) && isWholePixels(kZSourceAt) &&
                  isWholePixels(kMatchingAt),
              "every position must fall on a whole pixel at 96 DPI");

} // namespace Form1Controls
