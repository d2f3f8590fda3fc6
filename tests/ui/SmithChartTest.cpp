// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmithChart.h"
#include "LocaleGuard.h"
#include "RecordingMessageBox.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <optional>

namespace {

using Complex = std::complex<double>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 170, 0);
const QColor kMagenta(255, 0, 255);

// '#' stands for the regional decimal separator.
QString regional(const char* text)
{
    return QString::fromUtf8(text).replace(u'#', QLocale::system().decimalPoint());
}

SmithPoint pointAt(const QColor& colour, Complex z, const char* name = "P")
{
    return {QString::fromUtf8(name), colour, SmithValues::Impedance, z, SmithParameter::None, 0.0};
}

SmithCircle circleAt(const char* name, const QColor& colour, Complex centre, double radius,
                     SmithShade shade = SmithShade::None)
{
    SmithCircle circle;
    circle.name = QString::fromUtf8(name);
    circle.colour = colour;
    circle.centre = centre;
    circle.radius = radius;
    circle.shade = shade;
    return circle;
}

double colourDistance(const QColor& a, const QColor& b)
{
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

// The chart as drawn, read independently of its own mapping: the rim found
// by its ink on the image, and a marker by its colour.
class DrawnChart
{
public:
    explicit DrawnChart(SmithChart& chart)
        : m_image(chart.image()), m_ratio(m_image.devicePixelRatio())
    {
        // From near the chart's own idea of its centre (past a marker that
        // may sit there) left, right and down to the rim: the rim is the
        // only dark ink there, the grid being light.
        const QPointF guess = chart.pixelOf({0, 0}) * m_ratio;
        const double left = crossing(guess, -1, 0);
        const double right = crossing(guess, 1, 0);
        const double bottom = crossing(guess, 0, 1);
        m_radius = (right - left) / 2;
        m_centre = QPointF((left + right) / 2, bottom - m_radius);
        m_valid = left > 0 && right > 0 && bottom > 0;
    }

    bool isValid() const { return m_valid; }
    QPointF centre() const { return m_centre / m_ratio; }
    double radius() const { return m_radius / m_ratio; }
    QPointF where(Complex gamma) const
    {
        return centre() + QPointF(gamma.real(), -gamma.imag()) * radius();
    }
    // Whether a pixel within reach of p is near this colour (a line's
    // antialiased ink included).
    bool inkNear(const QColor& colour, QPointF p, double reach) const
    {
        const QPointF c = p * m_ratio;
        const int r = static_cast<int>(std::ceil(reach * m_ratio));
        for (int y = static_cast<int>(c.y()) - r; y <= static_cast<int>(c.y()) + r; ++y)
            for (int x = static_cast<int>(c.x()) - r; x <= static_cast<int>(c.x()) + r; ++x)
                if (m_image.rect().contains(x, y) &&
                    colourDistance(m_image.pixelColor(x, y), colour) < 100)
                    return true;
        return false;
    }

    // The middle of the pixels of this colour within reach of p; nothing
    // when there are too few to be a marker.
    std::optional<QPointF> marker(const QColor& colour, QPointF p, double reach = 10.0) const
    {
        double sx = 0, sy = 0;
        int count = 0;
        const QPointF c = p * m_ratio;
        const int r = static_cast<int>(std::ceil(reach * m_ratio));
        for (int y = static_cast<int>(c.y()) - r; y <= static_cast<int>(c.y()) + r; ++y) {
            for (int x = static_cast<int>(c.x()) - r; x <= static_cast<int>(c.x()) + r; ++x) {
                if (!m_image.rect().contains(x, y) ||
                    colourDistance(m_image.pixelColor(x, y), colour) > 60)
                    continue;
                sx += x + 0.5;
                sy += y + 0.5;
                ++count;
            }
        }
        if (count < 20)
            return std::nullopt;
        return QPointF(sx / count, sy / count) / m_ratio;
    }

private:
    // Along a row or a column from p: the darkness-weighted middle of the
    // first run of dark pixels, as a coordinate (a pixel's middle is at +0.5).
    double crossing(QPointF p, int dx, int dy) const
    {
        const int x0 = static_cast<int>(std::floor(p.x()));
        const int y0 = static_cast<int>(std::floor(p.y()));
        double weight = 0;
        double sum = 0;
        for (int k = 8; k < 4000; ++k) {
            const int x = x0 + k * dx;
            const int y = y0 + k * dy;
            if (!m_image.rect().contains(x, y))
                return -1;
            const int grey = qGray(m_image.pixel(x, y));
            if (grey < 150) {
                weight += 255 - grey;
                sum += (255 - grey) * ((dx != 0 ? x : y) + 0.5);
            } else if (weight > 0) {
                break;
            }
        }
        return weight > 0 ? sum / weight : -1;
    }

    QImage m_image;
    double m_ratio;
    QPointF m_centre;
    double m_radius = 0;
    bool m_valid = false;
};

} // namespace

class SmithChartTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { verifyExpectedDecimalPoint(); }
    void cleanup() { m_chart.reset(); }
    void markers_sit_at_the_gamma_of_their_impedance_data();
    void markers_sit_at_the_gamma_of_their_impedance();
    void a_point_beyond_the_view_is_marked_at_the_border_its_way();
    void caption_and_description_give_the_reference_and_the_points_in_words();
    void hover_names_the_point_or_the_curve_sample_under_the_pointer();
    void a_curve_of_a_million_points_keeps_one_vertex_a_pixel();
    void a_curve_breaks_where_a_value_is_not_finite();
    void admittance_grid_comes_with_its_menu_entry();
    void grid_values_sit_beside_the_lines_they_name_data();
    void grid_values_sit_beside_the_lines_they_name();
    void a_circle_is_cut_to_the_view_and_never_grows_it();
    void a_circle_is_told_in_words_on_hover_and_in_the_legend();
    void a_shaded_side_is_shaded_within_the_view_data();
    void a_shaded_side_is_shaded_within_the_view();
    void a_failed_save_names_its_cause();

private:
    SmithChart& open(QSize size = {});

    std::unique_ptr<SmithChart> m_chart;
};

SmithChart& SmithChartTest::open(QSize size)
{
    m_chart = std::make_unique<SmithChart>();
    m_chart->resize(size.isValid() ? size : m_chart->sizeHint());
    m_chart->show();
    if (!QTest::qWaitForWindowExposed(m_chart.get()))
        qWarning("the chart was not exposed");
    return *m_chart;
}

void SmithChartTest::markers_sit_at_the_gamma_of_their_impedance_data()
{
    QTest::addColumn<bool>("beyond");
    QTest::addColumn<double>("view");
    QTest::newRow("inside the rim") << false << 1.0;
    // Γ = -2 + j, |Γ| = 2.24: the view grows to 2.5.
    QTest::newRow("with a negative resistance") << true << 2.5;
}

// Each marker at the Γ of its impedance, to within a pixel at the default
// size, measured against the rim as drawn: the centre (Z = R0), the rim
// (Z = jR0, Γ = j), a load and, beyond the rim, a negative resistance.
void SmithChartTest::markers_sit_at_the_gamma_of_their_impedance()
{
    QFETCH(bool, beyond);
    QFETCH(double, view);
    SmithChart& chart = open();
    std::vector<SmithPoint> points{pointAt(kRed, {50, 0}), pointAt(kBlue, {0, 50}),
                                   pointAt(kGreen, {25, -30})};
    // Worked by hand: Γ = (Z - 50) / (Z + 50).
    std::vector<Complex> gammas{{0, 0}, {0, 1}, {-975.0 / 6525, -3000.0 / 6525}};
    if (beyond) {
        points.push_back(pointAt(kMagenta, {-20, 10}));
        gammas.push_back({-2, 1});
    }
    chart.setPoints(points);
    QCOMPARE(chart.viewRadius(), view);

    const DrawnChart drawn(chart);
    QVERIFY(drawn.isValid());
    // The rim drawn where the chart maps |Γ| = 1.
    QVERIFY(std::hypot(drawn.centre().x() - chart.pixelOf({0, 0}).x(),
                       drawn.centre().y() - chart.pixelOf({0, 0}).y()) < 0.5);
    QVERIFY(std::fabs(drawn.radius() - (chart.pixelOf({1, 0}).x() - chart.pixelOf({0, 0}).x())) <
            0.5);
    double worst = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const QPointF expected = drawn.where(gammas[k]);
        const std::optional<QPointF> found = drawn.marker(points[k].colour, expected);
        QVERIFY2(found, qPrintable(points[k].colour.name()));
        const double error = std::hypot(found->x() - expected.x(), found->y() - expected.y());
        worst = std::max(worst, error);
        QVERIFY2(
            error <= 1.0,
            qPrintable(QStringLiteral("%1 off by %2 px").arg(points[k].colour.name()).arg(error)));
    }
    qInfo("rim radius %.2f px, worst marker off by %.3f px", drawn.radius(), worst);
}

void SmithChartTest::a_point_beyond_the_view_is_marked_at_the_border_its_way()
{
    SmithChart& chart = open();
    // Γ = (-95 + j) / (5 + j) = (-474 + 100j) / 26, |Γ| = 18.63; and Γ = ∞.
    const Complex far(-474.0 / 26, 100.0 / 26);
    chart.setPoints({pointAt(kRed, {-45, 1}, "Lontano"), pointAt(kBlue, {-50, 0}, "Infinito")});
    QCOMPARE(chart.viewRadius(), 3.0);
    const DrawnChart drawn(chart);
    QVERIFY(drawn.isValid());
    // Just inside the border, the way the point lies (to the right for Γ = ∞).
    const QPointF near = drawn.where(std::polar(3.0 - 4.0 / drawn.radius(), std::arg(far)));
    QVERIFY(drawn.marker(kRed, near, 5.0));
    QVERIFY(!drawn.marker(kRed, drawn.where(std::polar(3.0, std::arg(far) + 0.5)), 5.0));
    QVERIFY(drawn.marker(kBlue, drawn.where({3.0 - 4.0 / drawn.radius(), 0}), 5.0));
    const QStringList words = chart.accessibleDescription().split(u'\n');
    QCOMPARE(words, (QStringList{regional("Lontano: Γ = 18#632 ∠ 168#1° (fuori dalla carta)"),
                                 QStringLiteral("Infinito: Γ = ∞ (fuori dalla carta)")}));
}

void SmithChartTest::caption_and_description_give_the_reference_and_the_points_in_words()
{
    SmithChart& chart = open();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&chart);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name),
             QStringLiteral("Carta di Smith normalizzata a 50 Ω"));
    QCOMPARE(accessible->text(QAccessible::Description), QString());

    SmithPoint load{QStringLiteral("ZL"),        kRed,
                    SmithValues::Reflection,     std::polar(0.953, 19.4 * std::numbers::pi / 180),
                    SmithParameter::FrequencyHz, 1.4e9};
    SmithPoint tuned{QStringLiteral("ZL"),         kBlue, SmithValues::Impedance, {50, 0},
                     SmithParameter::ReactanceOhm, 37.72};
    SmithCurve sweep{QStringLiteral("Zout(X)"),    kGreen,
                     SmithValues::Impedance,       {{50, 10}, {40, 20}, {30, 30}},
                     SmithParameter::ReactanceOhm, {-10, 0, 12.5}};
    SmithPathArc path{QStringLiteral("Rete"), kMagenta, *SeriesReactanceArc({50, 0}, 50, 50)};
    chart.setPoints({load, tuned});
    chart.setCurves({sweep});
    chart.setArcs({path});
    QCOMPARE(accessible->text(QAccessible::Description),
             regional("ZL a 1#4 GHz: Γ = 0#953 ∠ 19#4°\n"
                      "ZL per X = 37#72 Ω: Γ = 0#000 ∠ 0#0°\n"
                      "Curva Zout(X): 3 punti, da X = −10#00 Ω a X = 12#50 Ω\n"
                      "Arco Rete: da Γ = 0#000 ∠ 0#0° a Γ = 0#447 ∠ 63#4°"));

    // Another reference renames the chart and moves what was given as Z.
    chart.setReference(75.5);
    QCOMPARE(accessible->text(QAccessible::Name), regional("Carta di Smith normalizzata a 75#5 Ω"));
    QVERIFY(std::abs(*chart.reflectionOf(tuned) - Complex(-25.5 / 125.5, 0)) < 1e-15);
    QCOMPARE(chart.reflectionOf(load), std::optional(load.value)); // Γ stays Γ
    chart.setReference(-1);                                        // refused
    QCOMPARE(chart.reference(), 75.5);
}

void SmithChartTest::hover_names_the_point_or_the_curve_sample_under_the_pointer()
{
    SmithChart& chart = open();
    SmithPoint load = pointAt(kRed, {25, -30}, "ZL");
    load.parameter = SmithParameter::FrequencyHz;
    load.parameterValue = 1.5e9;
    SmithCurve sweep{QStringLiteral("Zout(X)"),    kGreen,
                     SmithValues::Impedance,       {{150, 0}, {50, 50}, {10, 80}},
                     SmithParameter::ReactanceOhm, {-5, 37.72, 60}};
    chart.setPoints({load});
    chart.setCurves({sweep});

    // |Γ| = 0.4835, ∠ -108.0°, VSWR = 1.4835 / 0.5165; the minus a user reads.
    const QString loadText = regional("ZL a 1#5 GHz\nZ = 25#00 − j30#00 Ω\nΓ = 0#483 ∠ −108#0°\n"
                                      "VSWR = 2#872");
    const QPointF onLoad = chart.pixelOf({-975.0 / 6525, -3000.0 / 6525});
    QCOMPARE(chart.hoverText(onLoad + QPointF(3, -2)), loadText);
    // The curve's middle sample, Z = 50 + j50: Γ = j / (2 + j) = 0.2 + 0.4j.
    QCOMPARE(chart.hoverText(chart.pixelOf({0.2, 0.4}) + QPointF(2, 2)),
             regional("Zout(X) per X = 37#72 Ω\nZ = 50#00 + j50#00 Ω\nΓ = 0#447 ∠ 63#4°\n"
                      "VSWR = 2#618"));
    QCOMPARE(chart.hoverText(chart.pixelOf({-0.6, 0.6})), QString());
    // An arc by its name: Γ(50 + j25) lies on the path of +j50 Ω from Z = 50 Ω.
    chart.setArcs({{QStringLiteral("Rete"), kMagenta, *SeriesReactanceArc({50, 0}, 50, 50)}});
    const Complex middle = Complex(0, 25) / Complex(100, 25);
    QVERIFY2(chart.hoverText(chart.pixelOf(middle) + QPointF(1, 1)).startsWith("Rete\nZ = "),
             qPrintable(chart.hoverText(chart.pixelOf(middle))));

    // The tooltip is what the hover says.
    const QPoint at = onLoad.toPoint();
    QHelpEvent help(QEvent::ToolTip, at, chart.mapToGlobal(at));
    QApplication::sendEvent(&chart, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), loadText);
    QToolTip::hideText();
}

void SmithChartTest::a_curve_of_a_million_points_keeps_one_vertex_a_pixel()
{
    SmithChart& chart = open();
    // Ten turns of a spiral from |Γ| = 0.2 to 0.9.
    constexpr int kCount = 1000000;
    SmithCurve spiral{QStringLiteral("Spirale"), kRed, SmithValues::Reflection, {},
                      SmithParameter::None,      {}};
    spiral.points.reserve(kCount);
    for (int k = 0; k < kCount; ++k) {
        const double t = static_cast<double>(k) / (kCount - 1);
        spiral.points.push_back(std::polar(0.2 + 0.7 * t, 20 * std::numbers::pi * t));
    }
    chart.setCurves({spiral});
    const double scale = chart.pixelOf({1, 0}).x() - chart.pixelOf({0, 0}).x();
    const double length = 20 * std::numbers::pi * 0.55 * scale; // in pixels
    const qsizetype vertices = chart.drawnVertexCount();
    qInfo("%d points drawn with %lld vertices along %.0f px", kCount,
          static_cast<long long>(vertices), length);
    QVERIFY(static_cast<double>(vertices) >= length * 0.9);
    QVERIFY(static_cast<double>(vertices) <= length * 1.5);
    // Every sample lies on the drawn line: within a pixel's diagonal of a vertex.
    double farthest = 0;
    for (int k = 0; k < kCount; k += 997) {
        const QPointF p = chart.pixelOf(spiral.points[static_cast<std::size_t>(k)]);
        farthest = std::max(farthest, chart.distanceToDrawnCurve(0, p));
    }
    QVERIFY2(farthest <= std::sqrt(2.0), qPrintable(QString::number(farthest)));
    // And drawn: the curve's ink at its end, Γ = 0.9 (the spiral hides the
    // rim from the scan, so the chart's own mapping stands for it here).
    const DrawnChart drawn(chart);
    QVERIFY(drawn.inkNear(kRed, chart.pixelOf({0.9, 0}), 2.0));
}

void SmithChartTest::a_curve_breaks_where_a_value_is_not_finite()
{
    SmithChart& chart = open();
    SmithCurve broken{
        QStringLiteral("Rotta"), kRed,
        SmithValues::Reflection, {{-0.6, 0.5}, {-0.2, 0.5}, {kNaN, 0}, {0.2, 0.5}, {0.6, 0.5}},
        SmithParameter::None,    {}};
    chart.setCurves({broken});
    QCOMPARE(chart.drawnVertexCount(), 4);
    const DrawnChart drawn(chart);
    QVERIFY(drawn.inkNear(kRed, drawn.where({-0.4, 0.5}), 1.0));
    QVERIFY(drawn.inkNear(kRed, drawn.where({0.4, 0.5}), 1.0));
    QVERIFY(!drawn.inkNear(kRed, drawn.where({0.0, 0.5}), 3.0));
}

void SmithChartTest::admittance_grid_comes_with_its_menu_entry()
{
    SmithChart& chart = open();
    auto* entry = chart.findChild<QAction*>(QStringLiteral("SmithAdmittanceGrid"));
    QVERIFY(entry && entry->isCheckable() && !entry->isChecked());
    const auto admittanceInk = [&chart] {
        const QImage image = chart.image();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += colourDistance(image.pixelColor(x, y), QColor(226, 160, 128)) < 20;
        return count;
    };
    QCOMPARE(admittanceInk(), 0);
    entry->trigger();
    QVERIFY(chart.isAdmittanceGridShown());
    QVERIFY(admittanceInk() > 500);
    chart.setAdmittanceGridShown(false);
    QVERIFY(!entry->isChecked());
    QCOMPARE(admittanceInk(), 0);
}

void SmithChartTest::grid_values_sit_beside_the_lines_they_name_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<Complex>("gamma");
    QTest::addColumn<bool>("beyond");
    QTest::addColumn<QString>("text");
    // Worked by hand: the circle r crosses the axis at Γ = (r - 1) / (r + 1),
    // the arc x meets the rim at Γ(jx) = ((x² - 1) + 2jx) / (x² + 1), and the
    // admittance grid's lines are those half a turn round.
    // The texts with the regional separator and the one minus sign.
    const auto row = [](const char* name, SmithGridLabelKind kind, double value, Complex gamma,
                        bool beyond = false) {
        const QString magnitude = QString::number(std::fabs(value))
                                      .replace(QLatin1Char('.'), QLocale::system().decimalPoint());
        const bool imaginary =
            kind == SmithGridLabelKind::Reactance || kind == SmithGridLabelKind::Susceptance;
        const QString text = (value < 0 ? QStringLiteral("\u2212") : QString()) +
                             (imaginary ? QStringLiteral("j") : QString()) + magnitude;
        QTest::newRow(name) << static_cast<int>(kind) << value << gamma << beyond << text;
    };
    using Kind = SmithGridLabelKind;
    row("r = 0.2", Kind::Resistance, 0.2, {-2.0 / 3, 0});
    row("r = 0.5", Kind::Resistance, 0.5, {-1.0 / 3, 0});
    row("r = 1", Kind::Resistance, 1, {0, 0});
    row("r = 2", Kind::Resistance, 2, {1.0 / 3, 0});
    row("r = 5", Kind::Resistance, 5, {2.0 / 3, 0});
    row("x = 0.5", Kind::Reactance, 0.5, {-0.6, 0.8});
    row("x = 1", Kind::Reactance, 1, {0, 1});
    row("x = -2", Kind::Reactance, -2, {0.6, -0.8});
    row("x = 5", Kind::Reactance, 5, {24.0 / 26, 10.0 / 26});
    row("g = 0.5", Kind::Conductance, 0.5, {1.0 / 3, 0});
    row("g = 2", Kind::Conductance, 2, {-1.0 / 3, 0});
    row("b = 1", Kind::Susceptance, 1, {0, -1});
    row("b = -0.5", Kind::Susceptance, -0.5, {0.6, 0.8});
    // With a point at Γ = -2 + j the view is 2.5: r = -0.2 crosses at -1.5.
    row("r = -0.2", Kind::NegativeResistance, -0.2, {-1.5, 0}, true);
    row("r = -5", Kind::NegativeResistance, -5, {1.5, 0}, true);
}

// Each value beside its own line, where the rim as drawn puts the line's Γ:
// a resistance right of and above its crossing of the axis, a conductance
// left of and below it, a reactance just outside the rim and a susceptance
// just inside, each on the ray through its end.
void SmithChartTest::grid_values_sit_beside_the_lines_they_name()
{
    QFETCH(int, kind);
    QFETCH(double, value);
    QFETCH(Complex, gamma);
    QFETCH(bool, beyond);
    QFETCH(QString, text);
    SmithChart& chart = open();
    if (beyond)
        chart.setPoints({pointAt(kMagenta, {-20, 10})});
    const DrawnChart drawn(chart); // before the admittance grid's values cover the scan
    QVERIFY(drawn.isValid());
    chart.setAdmittanceGridShown(true);

    const SmithChartLayout& layout = chart.layout();
    std::vector<SmithGridLabel> found;
    for (const SmithGridLabel& label : layout.labels())
        if (static_cast<int>(label.kind) == kind && std::fabs(label.value - value) < 1e-12)
            found.push_back(label);
    QCOMPARE(found.size(), std::size_t{1});
    QCOMPARE(found.front().text, text);
    const QRectF box = found.front().rect;
    const QPointF at = drawn.where(gamma);
    const QPointF centre = drawn.centre();
    const double rim = drawn.radius();
    const QString where = QStringLiteral("%1 at (%2, %3) %4 x %5, line at (%6, %7)")
                              .arg(found.front().text)
                              .arg(box.x())
                              .arg(box.y())
                              .arg(box.width())
                              .arg(box.height())
                              .arg(at.x())
                              .arg(at.y());

    switch (static_cast<SmithGridLabelKind>(kind)) {
    case SmithGridLabelKind::Resistance:
    case SmithGridLabelKind::NegativeResistance:
        QVERIFY2(box.left() - at.x() >= 0 && box.left() - at.x() <= 4, qPrintable(where));
        QVERIFY2(at.y() - box.bottom() >= 0 && at.y() - box.bottom() <= 3, qPrintable(where));
        break;
    case SmithGridLabelKind::Conductance:
        QVERIFY2(at.x() - box.right() >= 0 && at.x() - box.right() <= 4, qPrintable(where));
        QVERIFY2(box.top() - at.y() >= 0 && box.top() - at.y() <= 3, qPrintable(where));
        break;
    case SmithGridLabelKind::Reactance:
    case SmithGridLabelKind::Susceptance: {
        const QPointF middle = box.center() - centre;
        const double angle = std::atan2(-middle.y(), middle.x());
        QVERIFY2(std::fabs(std::remainder(angle - std::arg(gamma), 2 * std::numbers::pi)) <
                     std::numbers::pi / 180,
                 qPrintable(where));
        const auto distanceTo = [&centre](double x, double y) {
            return std::hypot(x - centre.x(), y - centre.y());
        };
        if (static_cast<SmithGridLabelKind>(kind) == SmithGridLabelKind::Reactance) {
            // Its nearest point outside the rim, by a few pixels.
            const double nearest = distanceTo(std::clamp(centre.x(), box.left(), box.right()),
                                              std::clamp(centre.y(), box.top(), box.bottom()));
            QVERIFY2(nearest >= rim + 1 && nearest <= rim + 5, qPrintable(where));
        } else {
            // Its farthest corner inside the rim, by a few pixels.
            double farthest = 0;
            for (const QPointF corner :
                 {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
                farthest = std::max(farthest, distanceTo(corner.x(), corner.y()));
            QVERIFY2(farthest <= rim - 1 && farthest >= rim - 5, qPrintable(where));
        }
        break;
    }
    }
}

void SmithChartTest::a_circle_is_cut_to_the_view_and_never_grows_it()
{
    SmithChart& chart = open();
    // One across the rim, one far larger than the chart (nearly the line
    // Re(Γ) = 0.3), and one drawn only outside the first.
    const Complex centre = std::polar(0.953, 19.4 * std::numbers::pi / 180);
    SmithCircle kept = circleAt("guadagno", kBlue, {0.2, 0.1}, 0.3);
    kept.within = SmithCircleSide{centre, 0.512, SmithSide::Outside};
    chart.setCircles({circleAt("stabilità", kRed, centre, 0.512, SmithShade::Inside),
                      circleAt("enorme", kGreen, {1e6 + 0.3, 0}, 1e6), kept});
    QCOMPARE(chart.viewRadius(), 1.0);

    const SmithChartLayout& layout = chart.layout();
    QCOMPARE(layout.circles().size(), std::size_t{3});
    for (std::size_t c = 0; c < 3; ++c) {
        const SmithCircle& circle = chart.circles()[c];
        QVERIFY(!layout.circles()[c].lines.empty());
        for (const QPolygonF& line : layout.circles()[c].lines) {
            for (const QPointF& vertex : line) {
                const Complex g = layout.gammaAt(vertex);
                QVERIFY2(std::abs(g) <= 1.002, qPrintable(circle.name));
                QVERIFY2(std::fabs(std::abs(g - circle.centre) - circle.radius) < 1e-6,
                         qPrintable(circle.name));
                if (circle.within)
                    QVERIFY(std::abs(g - centre) >= 0.512 - 1e-9);
            }
        }
    }
    // The huge one ends on the border, near the line it nearly is.
    const QPolygonF& huge = layout.circles()[1].lines.front();
    for (const QPointF end : {huge.front(), huge.back()}) {
        const Complex g = layout.gammaAt(end);
        QVERIFY(std::abs(g) >= 1.0 && std::abs(g) <= 1.002);
        QVERIFY(std::fabs(g.real() - 0.3) < 1e-3);
    }
    // The first is across the rim: its ends on it, and only one part of the
    // third is left outside the first.
    QCOMPARE(layout.circles()[0].lines.size(), std::size_t{1});
    QCOMPARE(layout.circles()[2].lines.size(), std::size_t{1});
    QVERIFY(!layout.circles()[0].shade.isEmpty());
    QVERIFY(layout.circles()[1].shade.isEmpty());
}

void SmithChartTest::a_circle_is_told_in_words_on_hover_and_in_the_legend()
{
    SmithChart& chart = open();
    const Complex centre = std::polar(0.953, 19.4 * std::numbers::pi / 180);
    SmithCircle load = circleAt("stabilità del carico", kRed, centre, 0.512, SmithShade::Inside);
    load.parameter = SmithParameter::FrequencyHz;
    load.parameterValue = 1.4e9;
    load.words = QStringLiteral("stabile all'esterno");
    chart.setCircles({load, circleAt("lontano", kBlue, {5, 0}, 1)});
    QCOMPARE(chart.accessibleDescription(),
             regional("stabilità del carico a 1#4 GHz: centro Γ = 0#953 ∠ 19#4°, raggio 0#512, "
                      "stabile all'esterno\n"
                      "lontano: centro Γ = 5#000 ∠ 0#0°, raggio 1 (fuori dalla carta)"));

    // On its line, the leftmost point of the circle.
    const QPointF on = chart.pixelOf(centre - 0.512);
    QCOMPARE(chart.hoverText(on + QPointF(1, 1)),
             regional("stabilità del carico a 1#4 GHz\ncentro Γ = 0#953 ∠ 19#4°\nraggio 0#512\n"
                      "stabile all'esterno"));
    QCOMPARE(chart.hoverText(chart.pixelOf({-0.5, -0.5})), QString());

    int entries = 0;
    for (const SmithLegendEntry& e : chart.layout().legend()) {
        if (e.text == regional("stabilità del carico a 1#4 GHz")) {
            QVERIFY(e.circle && e.shaded && e.colour == kRed);
            ++entries;
        }
    }
    QCOMPARE(entries, 1);
}

void SmithChartTest::a_shaded_side_is_shaded_within_the_view_data()
{
    QTest::addColumn<Complex>("centre");
    QTest::addColumn<double>("radius");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<Complex>("shaded");
    QTest::addColumn<Complex>("clear");
    QTest::newRow("inside a small circle")
        << Complex(0.5, 0) << 0.3 << true << Complex(0.5, 0.12) << Complex(-0.5, 0.3);
    QTest::newRow("outside a small circle")
        << Complex(0.5, 0) << 0.3 << false << Complex(-0.5, 0.3) << Complex(0.5, 0.12);
    // Nearly the half plane Re(Γ) >= 0.3, or the one left of it.
    QTest::newRow("inside a huge circle")
        << Complex(1e6 + 0.3, 0) << 1e6 << true << Complex(0.7, 0.2) << Complex(-0.4, -0.2);
    QTest::newRow("outside a huge circle")
        << Complex(1e6 + 0.3, 0) << 1e6 << false << Complex(-0.4, -0.2) << Complex(0.7, 0.2);
}

// Sampled where the circle's line is far: the shaded side takes the
// circle's colour over the white and the grid, the other side and what lies
// beyond the view stay as they were.
void SmithChartTest::a_shaded_side_is_shaded_within_the_view()
{
    QFETCH(Complex, centre);
    QFETCH(double, radius);
    QFETCH(bool, inside);
    QFETCH(Complex, shaded);
    QFETCH(Complex, clear);
    SmithChart& chart = open();
    // The rim found before the circle's line can cross the scan; unnamed, the
    // circle has no legend entry to move the chart.
    const DrawnChart drawn(chart);
    QVERIFY(drawn.isValid());
    chart.setCircles(
        {circleAt("", kGreen, centre, radius, inside ? SmithShade::Inside : SmithShade::Outside)});
    const QImage image = chart.image();
    const qreal ratio = image.devicePixelRatio();
    // Of the 5 x 5 pixels round p, those that lean to the green.
    const auto tinted = [&](Complex gamma) {
        const QPointF p = drawn.where(gamma) * ratio;
        int count = 0;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const QColor c =
                    image.pixelColor(static_cast<int>(p.x()) + dx, static_cast<int>(p.y()) + dy);
                count += c.green() > c.red() + 12 && c.green() > c.blue() + 12;
            }
        }
        return count;
    };
    QCOMPARE(tinted(shaded), 25);
    QCOMPARE(tinted(clear), 0);
    QCOMPARE(tinted(std::polar(1.12, -2.5)), 0); // beyond the rim
}

void SmithChartTest::a_failed_save_names_its_cause()
{
    // The tests may run as root, whom no permission stops: a folder under a
    // regular file fails for everyone.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile plain(dir.filePath(QStringLiteral("file")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString path = dir.filePath(QStringLiteral("file/carta.png"));
    QSaveFile unopened(path); // the cause in the system's own words
    QVERIFY(!unopened.open(QIODevice::WriteOnly));
    const QString cause = unopened.errorString();
    QVERIFY(!cause.isEmpty() && cause != QStringLiteral("Unknown error"));

    SmithChart& chart = open();
    RecordingMessageBox box;
    chart.setMessageBox(&box);
    chart.setImageFileChooser([&path](QWidget*) { return path; });
    chart.findChild<QAction*>(QStringLiteral("SmithSaveImage"))->trigger();
    QCOMPARE(box.messages,
             QStringList{QStringLiteral("L'immagine non è stata salvata: impossibile creare il "
                                        "file «%1»: %2.")
                             .arg(QDir::toNativeSeparators(path), cause)});
    chart.setMessageBox(nullptr);
}

QTEST_MAIN(SmithChartTest)
#include "SmithChartTest.moc"
