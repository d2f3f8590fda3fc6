// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResultFormat.h"
#include "LocaleGuard.h"

#include <QLocale>
#include <QTest>

#include <limits>

// Checks how results are turned into text: a mask with two digits before the separator and two
// after it, and a shortest form that keeps the full value. The mask rows are written once with a
// comma, and the data slot derives the text with a point, so both separators face the same values.
// The remaining slots cover the separator taken from the system and the round-trip text.
class ResultFormatTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { verifyExpectedDecimalPoint(); }
    void mask_00_00E_00_data();
    void mask_00_00E_00();
    void regional_separator_comes_from_the_system_locale();
    void shortest_round_trip_uses_a_point();
};

void ResultFormatTest::mask_00_00E_00_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("comma");
    QTest::addColumn<QString>("point");
    // With two digits before the separator, 1234.6 is 12.346E+02 and rounds to 12,35E+02. 99.996
    // would round to 100,00 and so becomes 10,00E+01. 1234.5 is exact in binary, a true half that
    // rounds away from zero.
    const struct
    {
        const char* name;
        double value;
        const char* comma;
    } rows[] = {
        {"8.71", 8.71, "87,10E-01"},
        {"1", 1, "10,00E-01"},
        {"0.5", 0.5, "50,00E-02"},
        {"-19.06", -19.06, "-19,06E+00"},
        {"1234.6", 1234.6, "12,35E+02"},
        {"99.996 carries", 99.996, "10,00E+01"},
        {"0.00001", 0.00001, "10,00E-06"},
        {"-0.001234", -0.001234, "-12,34E-04"},
        {"1E100", 1e100, "10,00E+99"},
        {"1E-100", 1e-100, "10,00E-101"},
        {"max", std::numeric_limits<double>::max(), "17,98E+307"},
        {"zero", 0.0, "00,00E+00"},
        {"negative zero", -0.0, "00,00E+00"},
        {"exact half away from zero", 1234.5, "12,35E+02"},
        {"negative exact half", -0.03125, "-31,25E-03"},
        {"binary just above half", 12.345, "12,35E+00"}, // 12.3450000000000006...
        {"binary just below half", 1.0005, "10,00E-01"}, // 1.000499999999999989...
        {"9.9995 carries", 9.9995e-7, "10,00E-07"},
        {"denorm_min", std::numeric_limits<double>::denorm_min(), "49,41E-325"},
        {"smallest normal", std::numeric_limits<double>::min(), "22,25E-309"},
        {"Pmax", 8.11946, "81,19E-01"},
    };
    for (const auto& row : rows) {
        const QString comma = QString::fromLatin1(row.comma);
        // "87,10E-01" becomes "87.10E-01"; the comma occurs only as the separator.
        QString point = comma;
        point.replace(QLatin1Char(','), QLatin1Char('.'));
        QTest::newRow(row.name) << row.value << comma << point;
    }
}

void ResultFormatTest::mask_00_00E_00()
{
    QFETCH(double, value);
    QFETCH(QString, comma);
    QFETCH(QString, point);
    QCOMPARE(QString::fromStdString(FormatResult(value, ",")), comma);
    QCOMPARE(QString::fromStdString(FormatResult(value, ".")), point);
}

void ResultFormatTest::regional_separator_comes_from_the_system_locale()
{
    // Read from the same locale instead of written out, so the test holds for other separators
    // too.
    const QString separator = QLocale::system().decimalPoint();
    QCOMPARE(FormatResult(8.11946), QStringLiteral("81") + separator + QStringLiteral("19E-01"));
}

void ResultFormatTest::shortest_round_trip_uses_a_point()
{
    // The fewest digits that still read back to the same double, so 0.1 does not show its binary
    // tail.
    QCOMPARE(ShortestRoundTrip(45.1315405), QStringLiteral("45.1315405"));
    QCOMPARE(ShortestRoundTrip(0.1), QStringLiteral("0.1"));
    QCOMPARE(ShortestRoundTrip(-1e-100), QStringLiteral("-1e-100"));
}

// Formatting needs no widgets, so no GUI application is started.
QTEST_GUILESS_MAIN(ResultFormatTest)
#include "ResultFormatTest.moc"
