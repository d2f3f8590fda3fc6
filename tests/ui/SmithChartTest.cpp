// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmithChart.h"
#include "LocaleGuard.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QImage>
#include <QLocale>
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

QTEST_MAIN(SmithChartTest)
#include "SmithChartTest.moc"
