// SPDX-License-Identifier: GPL-3.0-or-later
#include "MatchingInputs.h"

#include "FrequencyText.h"
#include "ImportMessages.h"
#include "MatchingCommand.h"
#include "ResultFormat.h"

#include <charconv>
#include <cmath>
#include <string>

// Reads the dialog's two number fields and writes the frequency field's starting text. Each reader
// trims the text, then returns either a value with an empty problem or no value with the message
// to show, testing in turn for empty, unreadable and not positive. DesignFrequencyText goes the
// other way and checks its candidates with ParseFrequency, the parser ReadDesignFrequency uses, so
// the two must keep agreeing on the format.
FieldReading ReadDesignFrequency(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {std::nullopt, QStringLiteral("Scrivi la frequenza a cui realizzare l'ottimo, "
                                             "ad es. 1.5GHz.")};
    const std::optional<double> hz = ParseFrequency(trimmed.toStdString());
    // A frequency that is a number but negative is told so, not called unreadable.
    if (!hz && trimmed.startsWith(QLatin1Char('-')) && ParseFrequency(trimmed.mid(1).toStdString()))
        return {std::nullopt, QStringLiteral("La frequenza deve essere maggiore di zero.")};
    if (!hz || !std::isfinite(*hz))
        return {std::nullopt,
                QStringLiteral("La frequenza «%1» non è valida. Scrivila in hertz, con il punto "
                               "come separatore decimale, anche con l'unità: 1.5GHz, 750MHz, 1e9.")
                    .arg(trimmed)};
    if (!(*hz > 0.0))
        return {std::nullopt, QStringLiteral("La frequenza deve essere maggiore di zero.")};
    return {hz, {}};
}

std::optional<double> ReadPlainNumber(const QString& trimmed)
{
    const std::string utf8 = trimmed.toStdString();
    const char* begin = utf8.data();
    const char* end = begin + utf8.size();
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0.0;
    const auto parsed = std::from_chars(begin, end, value);
    // from_chars also reads "inf" and "nan", which are no resistance or Q.
    const bool number = parsed.ec == std::errc() && parsed.ptr == end &&
                        utf8.find_first_of("iInN") == std::string::npos;
    if (!number || !std::isfinite(value))
        return std::nullopt;
    return value;
}

FieldReading ReadPositiveField(const QString& text, const QString& empty,
                               const std::function<QString(const QString&)>& unreadable,
                               const QString& notPositive)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {std::nullopt, empty};
    const std::optional<double> value = ReadPlainNumber(trimmed);
    if (!value)
        return {std::nullopt, unreadable(trimmed)};
    if (!(*value > 0.0))
        return {std::nullopt, notPositive};
    return {value, {}};
}

FieldReading ReadLoadResistance(const QString& text)
{
    return ReadPositiveField(
        text, QStringLiteral("Scrivi la resistenza di carico R0 in ohm, ad es. 50."),
        [](const QString& trimmed) {
            return QStringLiteral("R0 «%1» non è valida. Scrivi un numero di ohm con il punto "
                                  "come separatore decimale, anche in forma esponenziale: 50, "
                                  "75, 1.2E3.")
                .arg(trimmed);
        },
        QStringLiteral("R0 deve essere maggiore di zero."));
}

QString DesignFrequencyText(double hz)
{
    static constexpr struct
    {
        double scale;
        const char* unit;
    } kUnits[] = {{1e9, "GHz"}, {1e6, "MHz"}, {1e3, "kHz"}, {1.0, "Hz"}};
    for (const auto& u : kUnits) {
        // Skips units larger than the value: 7.5e8 passes over GHz and becomes "750 MHz". Hz is
        // exempt, so values below 1 are still tried.
        if (hz < u.scale && u.scale != 1.0)
            continue;
        const QString text =
            ShortestRoundTrip(hz / u.scale) + QLatin1Char(' ') + QLatin1String(u.unit);
        // The division can round, so a text is kept only if it parses back to the same double;
        // otherwise the next smaller unit is tried.
        if (ParseFrequency(text.toStdString()) == hz)
            return text;
    }
    // Reached when no candidate read back equal; the undivided value is written without that
    // check.
    return ShortestRoundTrip(hz) + QStringLiteral(" Hz");
}

DesignTwoPort TwoPortAtFrequency(const TwoPort& window, const std::optional<MatchingSource>& source,
                                 const FieldReading& frequency)
{
    DesignTwoPort design;
    if (!source || !source->rows) {
        design.twoPort = window;
        design.frequencyHz = frequency.value;
        design.source = source ? source->description : QStringLiteral("scritti nella finestra");
        design.problem = frequency.problem;
        return design;
    }
    const std::vector<FrequencyAnalysis>& rows = *source->rows;
    design.source = QStringLiteral("da %1, a una delle frequenze del file").arg(source->fileName);
    if (!frequency.value) {
        design.problem = frequency.problem;
        return design;
    }
    const std::optional<std::size_t> found = FindFrequency(
        rows.size(), [&](std::size_t i) { return rows[i].frequencyHz; }, *frequency.value);
    if (!found) {
        design.problem = FrequencyNotListedMessage(rows, *frequency.value, source->fileName);
        return design;
    }
    const FrequencyAnalysis& row = rows[*found];
    if (row.conversion.verdict != ZVerdict::Available) {
        design.problem = FrequencyWithoutZMessage(row, source->fileName);
        return design;
    }
    design.frequencyHz = row.frequencyHz;
    // The window's own frequency: its z as its boxes hold them.
    if (row.frequencyHz == source->frequencyHz) {
        design.twoPort = window;
        design.source = source->description;
    } else {
        design.twoPort = TwoPort{window.e, row.conversion.z};
        design.source = ZSourceText(source->fileName, row.frequencyHz, source->sourceKind);
    }
    return design;
}

namespace {

// A Q that may be left empty: its name, an example, and what empty means.
FieldReading readOptionalQ(const QString& text, const QString& name, const QString& example,
                           const QString& whenEmpty)
{
    return ReadPositiveField(
        text, QString(),
        [&](const QString& trimmed) {
            return QStringLiteral("%1 «%2» non è valido. Scrivi un numero maggiore di zero con "
                                  "il punto come separatore decimale, anche in forma "
                                  "esponenziale (ad es. %3), o lascia vuoto per %4.")
                .arg(name, trimmed, example, whenEmpty);
        },
        QStringLiteral("%1 deve essere maggiore di zero; lascia vuoto per %2.")
            .arg(name, whenEmpty));
}

} // namespace

FieldReading ReadInductorQ(const QString& text)
{
    return readOptionalQ(text, QStringLiteral("Q induttori"), QStringLiteral("40"),
                         QStringLiteral("induttori ideali"));
}

FieldReading ReadCapacitorQ(const QString& text)
{
    return readOptionalQ(text, QStringLiteral("Q condensatori"), QStringLiteral("200"),
                         QStringLiteral("condensatori ideali"));
}

FieldReading ReadNetworkQ(const QString& text)
{
    return readOptionalQ(text, QStringLiteral("Q della rete"), QStringLiteral("5"),
                         QStringLiteral("le sole reti a L"));
}
