// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberFormat.h"
#include "FrequencyFormat.h"
#include "LocaleGuard.h"
#include "PreferredValues.h"
#include "SeriesName.h"

#include <QLocale>
#include <QTest>

#include <charconv>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <optional>
#include <string>

using Complex = std::complex<double>;
Q_DECLARE_METATYPE(Complex)

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A hand-written text with "#" where the regional separator goes.
QString regional(const char* text)
{
    return QString::fromUtf8(text).replace(u'#', QLocale::system().decimalPoint());
}

// One double of an exact figure, the whole text or nothing.
std::optional<double> readDouble(const QString& text)
{
    const std::string ascii = text.toStdString();
    double value = 0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (ec != std::errc() || end != ascii.data() + ascii.size())
        return std::nullopt;
    return value;
}

// "a + jb Ω" or "a - jb Ω" read back without the locale.
std::optional<Complex> readExactImpedance(const QString& text)
{
    const QString unit = QStringLiteral(" Ω");
    if (!text.endsWith(unit))
        return std::nullopt;
    const QString body = text.chopped(unit.size());
    for (const auto& [join, sign] :
         {std::pair{QStringLiteral(" + j"), 1.0}, std::pair{QStringLiteral(" - j"), -1.0}}) {
        const qsizetype at = body.indexOf(join);
        if (at < 0)
            continue;
        const auto real = readDouble(body.left(at));
        const auto imag = readDouble(body.mid(at + join.size()));
        if (!real || !imag || std::signbit(*imag))
            return std::nullopt;
        return Complex(*real, sign * *imag);
    }
    return std::nullopt;
}

bool sameBits(double a, double b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

} // namespace

class NumberFormatTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { verifyExpectedDecimalPoint(); }
    void si_prefixes_round_once_data();
    void si_prefixes_round_once();
    void an_impedance_gives_each_part_its_prefix_data();
    void an_impedance_gives_each_part_its_prefix();
    void the_exact_impedance_reads_back_to_the_same_value_data();
    void the_exact_impedance_reads_back_to_the_same_value();
    void plain_numbers_data();
    void plain_numbers();
    void plain_numbers_apart_from_one_data();
    void plain_numbers_apart_from_one();
    void a_loss_below_1_db_keeps_two_digits_data();
    void a_loss_below_1_db_keeps_two_digits();
    void a_figure_in_db_reads_as_a_ratio_in_db_does_data();
    void a_figure_in_db_reads_as_a_ratio_in_db_does();
    void a_zero_reflection_has_one_angle_data();
    void a_zero_reflection_has_one_angle();
    void vswr();
    void frequencies_in_engineering_units_data();
    void frequencies_in_engineering_units();
    void shortest_regional_text_reads_back();
    void a_series_is_named_by_its_values_a_decade();
    void round_steps_are_1_2_or_5_times_a_power_of_ten();
};

void NumberFormatTest::si_prefixes_round_once_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two digits") << 4.7e-12 << "F" << 2 << regional("4#7 pF");
    QTest::newRow("trailing zeros kept") << 50.0 << "Ω" << 4 << regional("50#00 Ω");
    QTest::newRow("negative, milli") << -0.5 << "Ω" << 4 << regional("−500#0 mΩ");
    QTest::newRow("micro") << 2.5e-6 << "H" << 3 << regional("2#50 µH");
    QTest::newRow("rounding carries into kilo") << 999.96 << "Ω" << 4 << regional("1#000 kΩ");
    QTest::newRow("pico") << 4.787e-10 << "H" << 4 << regional("478#7 pH");
    QTest::newRow("below femto") << -1.234e-18 << "H" << 4 << regional("−1#234E−18 H");
    QTest::newRow("above giga") << 5e13 << "W" << 2 << regional("5#0E+13 W");
    QTest::newRow("zero") << 0.0 << "W" << 4 << "0 W";
    QTest::newRow("negative zero") << -0.0 << "W" << 4 << "0 W";
    QTest::newRow("not finite") << kInf << "W" << 4 << "";
}

void NumberFormatTest::si_prefixes_round_once()
{
    QFETCH(double, value);
    QFETCH(QString, unit);
    QFETCH(int, digits);
    QFETCH(QString, expected);
    QCOMPARE(FormatSi(value, unit.toStdString(), digits), expected);
}

void NumberFormatTest::an_impedance_gives_each_part_its_prefix_data()
{
    QTest::addColumn<Complex>("z");
    QTest::addColumn<QString>("expected");
    QTest::newRow("milli and kilo") << Complex(0.5, 1500) << regional("500#0 mΩ + j1#500 kΩ");
    QTest::newRow("kilo and milli") << Complex(2000, 0.01) << regional("2#000 kΩ + j10#00 mΩ");
    QTest::newRow("micro") << Complex(481.9e-6, 271.1) << regional("481#9 µΩ + j271#1 Ω");
    QTest::newRow("both kilo") << Complex(1200, -3400) << regional("1#200 kΩ − j3#400 kΩ");
    QTest::newRow("plain, one unit") << Complex(71.23, 94.28) << regional("71#23 + j94#28 Ω");
    QTest::newRow("negative imaginary") << Complex(71.23, -94.28) << regional("71#23 − j94#28 Ω");
    QTest::newRow("negative real") << Complex(-20, 10) << regional("−20#00 + j10#00 Ω");
    QTest::newRow("real, +0") << Complex(75, 0.0) << regional("75#00 Ω");
    QTest::newRow("real, -0") << Complex(75, -0.0) << regional("75#00 Ω");
    QTest::newRow("real with a prefix") << Complex(1500, -0.0) << regional("1#500 kΩ");
    QTest::newRow("zero real") << Complex(0, 50) << regional("0 + j50#00 Ω");
    QTest::newRow("zero real, kilo") << Complex(-0.0, -1500) << regional("0 Ω − j1#500 kΩ");
    QTest::newRow("zero") << Complex(0, 0) << "0 Ω";
    QTest::newRow("rounding carries") << Complex(999.96, 1) << regional("1#000 kΩ + j1#000 Ω");
    QTest::newRow("beyond the prefixes")
        << Complex(50, 1e-20) << regional("50#00 Ω + j1#000E−20 Ω");
    QTest::newRow("not finite") << Complex(kInf, 1) << "";
}

void NumberFormatTest::an_impedance_gives_each_part_its_prefix()
{
    QFETCH(Complex, z);
    QFETCH(QString, expected);
    QCOMPARE(FormatImpedance(z), expected);
}

void NumberFormatTest::the_exact_impedance_reads_back_to_the_same_value_data()
{
    QTest::addColumn<Complex>("z");
    QTest::newRow("positive imaginary") << Complex(0.5, 1500);
    QTest::newRow("negative imaginary") << Complex(0.5, -1500);
    QTest::newRow("both negative") << Complex(-20, -1e-300);
    QTest::newRow("+0") << Complex(75, 0.0);
    QTest::newRow("-0") << Complex(75, -0.0);
    QTest::newRow("many digits") << Complex(5.7474829732453882, -(0.1 + 0.2));
    QTest::newRow("exponents") << Complex(1e300, -2.5e-7);
}

void NumberFormatTest::the_exact_impedance_reads_back_to_the_same_value()
{
    QFETCH(Complex, z);
    const QString text = ExactImpedance(z);
    const std::optional<Complex> read = readExactImpedance(text);
    QVERIFY2(read, qPrintable(text));
    QVERIFY2(sameBits(read->real(), z.real()) && sameBits(read->imag(), z.imag()),
             qPrintable(text));
}

void NumberFormatTest::plain_numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("four digits") << 1.976 << regional("1#976");
    QTest::newRow("trailing zeros dropped") << 2.0 << "2";
    QTest::newRow("negative small") << -0.001235 << regional("−0#001235");
    QTest::newRow("exponent up") << 12346.0 << regional("1#235E+04");
    QTest::newRow("exponent down") << -1.5e-5 << regional("−1#5E−05");
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("infinity") << kInf << "∞";
    QTest::newRow("minus infinity") << -kInf << "−∞";
    QTest::newRow("NaN") << std::nan("") << "";
}

void NumberFormatTest::plain_numbers()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatPlain(value), expected);
}

void NumberFormatTest::plain_numbers_apart_from_one_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("four digits do") << 1.352 << regional("1#352");
    QTest::newRow("one") << 1.0 << "1";
    QTest::newRow("just above") << 1.000001 << regional("1#000001");
    QTest::newRow("just below") << 0.99999995 << regional("0#9999999");
    QTest::newRow("next double") << std::nextafter(1.0, 2.0) << regional("1#0000000000000002");
    QTest::newRow("far") << 12346.0 << regional("1#235E+04");
    QTest::newRow("infinity") << kInf << "∞";
}

void NumberFormatTest::plain_numbers_apart_from_one()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatPlainApartFrom(value, 1.0), expected);
}

void NumberFormatTest::a_loss_below_1_db_keeps_two_digits_data()
{
    QTest::addColumn<double>("db");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << 0.0 << regional("0#0 dB");
    QTest::newRow("-0.04 dB") << -0.04 << regional("−0#04 dB");
    QTest::newRow("-0.37 dB") << -0.37 << regional("−0#37 dB");
    QTest::newRow("-0.0042 dB") << -0.0042 << regional("−0#0042 dB");
    QTest::newRow("-0.999 dB rounds to 1") << -0.999 << regional("−1#0 dB");
    QTest::newRow("-3.24 dB") << -3.24 << regional("−3#2 dB");
    QTest::newRow("-12.36 dB") << -12.36 << regional("−12#4 dB");
    QTest::newRow("a gain") << 0.5 << regional("0#5 dB");
}

void NumberFormatTest::a_loss_below_1_db_keeps_two_digits()
{
    QFETCH(double, db);
    QFETCH(QString, expected);
    QCOMPARE(FormatDecibels(std::pow(10.0, db / 10.0)), expected);
    QCOMPARE(FormatDecibels(0.0), QString());
}

// A column headed "[dB]" reads its figures without the unit; a gain
// without bound (MSG with S12 = 0) or none at all has its own sign.
void NumberFormatTest::a_figure_in_db_reads_as_a_ratio_in_db_does_data()
{
    QTest::addColumn<double>("db");
    QTest::addColumn<QString>("expected");
    QTest::newRow("MAG") << 12.345 << regional("12#3");
    QTest::newRow("below 1 dB") << -0.37 << regional("−0#37");
    QTest::newRow("none") << 0.0 << regional("0#0");
    QTest::newRow("no bound") << kInf << "∞";
    QTest::newRow("no gain") << -kInf << "−∞";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "";
}

void NumberFormatTest::a_figure_in_db_reads_as_a_ratio_in_db_does()
{
    QFETCH(double, db);
    QFETCH(QString, expected);
    QCOMPARE(FormatDecibelFigure(db), expected);
}

void NumberFormatTest::a_zero_reflection_has_one_angle_data()
{
    QTest::addColumn<Complex>("gamma");
    QTest::addColumn<QString>("expected");
    const auto degrees = [](double d) { return d * std::numbers::pi / 180; };
    QTest::newRow("zero") << Complex(0, 0) << regional("0#000 ∠ 0#0°");
    QTest::newRow("-0 + j0") << Complex(-0.0, 0.0) << regional("0#000 ∠ 0#0°");
    QTest::newRow("-0 - j0") << Complex(-0.0, -0.0) << regional("0#000 ∠ 0#0°");
    QTest::newRow("rounds to zero") << Complex(-1e-4, -1e-12) << regional("0#000 ∠ 0#0°");
    QTest::newRow("negative real") << Complex(-0.5, -1e-17) << regional("0#500 ∠ −180#0°");
    QTest::newRow("angle rounds to zero") << Complex(0.5, -1e-5) << regional("0#500 ∠ 0#0°");
    QTest::newRow("small, with an angle") << Complex(1e-3, -1e-5) << regional("0#001 ∠ −0#6°");
    QTest::newRow("polar") << std::polar(0.953, degrees(19.4)) << regional("0#953 ∠ 19#4°");
    // j / (2 + j) conjugated: 0.2 - 0.4j.
    QTest::newRow("negative angle") << Complex(0.2, -0.4) << regional("0#447 ∠ −63#4°");
    QTest::newRow("not finite") << Complex(kInf, 0) << "";
}

void NumberFormatTest::a_zero_reflection_has_one_angle()
{
    QFETCH(Complex, gamma);
    QFETCH(QString, expected);
    QCOMPARE(FormatReflection(gamma), expected);
    // The exact figure beside it agrees: atan2 of signed zeros gives ±180°.
    if (gamma == 0.0)
        QCOMPARE(ExactReflection(gamma), QStringLiteral("0 ∠ 0°"));
}

void NumberFormatTest::vswr()
{
    QCOMPARE(FormatVswr(0.0), QStringLiteral("1"));
    QCOMPARE(FormatVswr(0.5), QStringLiteral("3")); // 1.5 / 0.5
    QCOMPARE(FormatVswr(1.0), QStringLiteral("∞"));
    QCOMPARE(FormatVswr(1.5), QString());
}

void NumberFormatTest::frequencies_in_engineering_units_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");
    const struct
    {
        double hz;
        const char* separator;
        const char* expected;
    } rows[] = {
        {1.5e9, ",", "1,5 GHz"},
        {750e6, ",", "750 MHz"},
        {2.4 * 1e9, ",", "2,4 GHz"},
        // 13 digits: the rounding to 12 carries into the next unit.
        {999.9999999999e6, ",", "1 GHz"},
        {999.999999999e6, ",", "999,999999999 MHz"},
        {999.9999999999, ",", "1 kHz"},
        {(0.1 + 0.2) * 1e9, ",", "300 MHz"},
        {1e9 / 3, ",", "333,333333333 MHz"},
        {1e-3, ",", "0,001 Hz"},
        {0.0, ",", "0 Hz"},
        {1.0, ",", "1 Hz"},
        {1000.0, ",", "1 kHz"},
        {12345.678, ",", "12,345678 kHz"},
        {1.5e12, ",", "1,5 THz"},
        {2e15, ",", "2000 THz"},
        {1.5e9, ".", "1.5 GHz"},
        {-1.5e9, ",", "−1,5 GHz"},
        // U+066B, the Arabic decimal separator, two bytes.
        {1.5e9, "\xd9\xab",
         "1\xd9\xab"
         "5 GHz"},
    };
    for (const auto& row : rows)
        QTest::addRow("%s", row.expected)
            << row.hz << QString::fromUtf8(row.separator) << QString::fromUtf8(row.expected);
}

void NumberFormatTest::frequencies_in_engineering_units()
{
    QFETCH(double, hz);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(FormatFrequency(hz, separator.toStdString())), expected);
    if (separator == QStringLiteral(","))
        QCOMPARE(FrequencyText(hz),
                 QString(expected).replace(u',', QLocale::system().decimalPoint()));
}

void NumberFormatTest::shortest_regional_text_reads_back()
{
    QCOMPARE(ShortestRegionalText(75.5), regional("75#5"));
    QCOMPARE(ShortestRegionalText(50), QStringLiteral("50"));
    QCOMPARE(ShortestRegionalText(-1.5e-7), regional("−1#5E−07"));
}

// E6 has six values a decade, E192 a hundred and ninety-two.
void NumberFormatTest::a_series_is_named_by_its_values_a_decade()
{
    QCOMPARE(SeriesName(std::nullopt), QStringLiteral("esatti"));
    for (const PreferredSeries series : kAllPreferredSeries)
        QCOMPARE(SeriesName(series), QStringLiteral("E%1").arg(SeriesMantissas(series).size()));
}

void NumberFormatTest::round_steps_are_1_2_or_5_times_a_power_of_ten()
{
    const std::pair<double, double> cases[] = {{0.3, 0.5},   {1.0, 1.0},   {7.0, 10.0},
                                               {150, 200},   {2.0, 2.0},   {0.011, 0.02},
                                               {4e-9, 5e-9}, {5.01e6, 1e7}};
    for (const auto& [step, rounded] : cases)
        QVERIFY2(std::fabs(RoundStep(step) - rounded) <= 1e-12 * rounded,
                 qPrintable(QString::number(step)));
}

QTEST_MAIN(NumberFormatTest)
#include "NumberFormatTest.moc"
