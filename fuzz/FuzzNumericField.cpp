// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the field check and the reading of a checked text against independent oracles: a
// one-line alphabet test, and a separately written prefix grammar read by the C library's
// strtod_l under the "C" locale (which the product itself must not use). The product runs
// under a decimal-comma locale, so any dependence on the process locale shows up.

#include "CircuitState.h"
#include "MessageBox.h"
#include "NumericField.h"

#include <QString>
#include <QStringList>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <stdlib.h>
#include <string>
#include <string_view>

namespace {

class RecordingMessageBox final : public MessageBox
{
public:
    void show(const QString& text) override { messages << text; }
    QStringList messages;
};

locale_t cLocale = nullptr;

[[noreturn]] void fail(const char* property, std::string_view text)
{
    const std::size_t shown = text.size() < 200 ? text.size() : 200;
    std::fprintf(stderr, "\nproperty violated: %s\ntext (%zu bytes, first %zu shown): \"%.*s\"\n",
                 property, text.size(), shown, static_cast<int>(shown), text.data());
    std::abort();
}

void require(bool holds, const char* property, std::string_view text)
{
    if (!holds)
        fail(property, text);
}

bool sameDouble(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

constexpr std::string_view kAlphabet = "0123456789eE.-+";

bool oracleInAlphabet(std::string_view text)
{
    return text.find_first_not_of(kAlphabet) == std::string_view::npos;
}

// The numeric prefix, written independently of the product: [+-] d* [. d*] [(e|E) [+-] d+].
struct Prefix
{
    std::size_t length = 0;
    bool negative = false;
    bool hasDigits = false;
};

Prefix oraclePrefix(std::string_view text)
{
    const auto digitsEnd = [&](std::size_t from) {
        const std::size_t end = text.find_first_not_of("0123456789", from);
        return end == std::string_view::npos ? text.size() : end;
    };
    Prefix prefix;
    std::size_t at = 0;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        prefix.negative = text[0] == '-';
        at = 1;
    }
    std::size_t end = digitsEnd(at);
    std::size_t digits = end - at;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fractionEnd = digitsEnd(end + 1);
        digits += fractionEnd - end - 1;
        end = fractionEnd;
    }
    prefix.hasDigits = digits > 0;
    if (prefix.hasDigits && end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponentAt = end + 1;
        if (exponentAt < text.size() && (text[exponentAt] == '+' || text[exponentAt] == '-'))
            ++exponentAt;
        const std::size_t exponentEnd = digitsEnd(exponentAt);
        if (exponentEnd > exponentAt)
            end = exponentEnd;
    }
    prefix.length = end;
    return prefix;
}

double oracleValue(std::string_view text, const Prefix& prefix)
{
    if (!prefix.hasDigits)
        return 0.0;
    const std::string written(text.substr(0, prefix.length));
    char* stop = nullptr;
    const double value = strtod_l(written.c_str(), &stop, cLocale);
    require(stop == written.c_str() + written.size(), "oracle: strtod_l reads the whole prefix",
            text);
    return value; // glibc: correctly rounded, +-HUGE_VAL (infinity) on overflow
}

void checkField(std::string_view text)
{
    CircuitState state;
    RecordingMessageBox box;
    state.MissingMessage = "missing";
    state.BadInputMessage = "bad";
    state.InputError = 1; // the check must reset it
    state.FieldText = std::string(text);
    CheckNumericField(state, state.FieldText, box);

    const bool inAlphabet = oracleInAlphabet(text);
    require(IsNumericText(text) == inAlphabet, "IsNumericText matches the alphabet oracle", text);
    if (text.empty()) {
        require(state.InputError == 1 && box.messages == QStringList{"missing"},
                "an empty text gives the missing message, once", text);
    } else if (!inAlphabet) {
        require(state.InputError == 1 && box.messages == QStringList{"bad"},
                "a text with a foreign byte gives the bad-input message, once", text);
    } else {
        require(state.InputError == 0 && box.messages.isEmpty(),
                "a text of the numeric alphabet is accepted silently", text);
    }
    require(state.FieldText == text, "the check leaves the text alone", text);
}

void checkReading(std::string_view text)
{
    const double value = ReadNumericField(text);
    // Finite, or an infinity the commands refuse; never NaN.
    require(!std::isnan(value), "a reading is never NaN", text);

    const Prefix prefix = oraclePrefix(text);
    if (!prefix.hasDigits) {
        require(value == 0.0, "a mantissa without digits reads as 0", text);
    } else {
        require(sameDouble(value, oracleValue(text, prefix)),
                "the reading is the nearest double to the prefix (strtod_l oracle)", text);
        require(std::signbit(value) == prefix.negative, "the prefix's sign is the value's sign",
                text);
    }

    require(sameDouble(ReadNumericField(text.substr(0, prefix.length)), value),
            "everything after the prefix is ignored", text);
    for (const std::string_view suffix : {",5", " 1e9", "x"}) {
        const std::string extended = std::string(text) + std::string(suffix);
        require(sameDouble(ReadNumericField(extended), value),
                "appending a non-numeric suffix does not change the reading", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    if (cLocale == nullptr)
        std::abort();
    // A decimal comma in the process locale must not change any reading.
    if (std::setlocale(LC_ALL, "it_IT.UTF-8") == nullptr)
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    checkField(raw);
    checkReading(raw);

    // The same bytes folded into the numeric alphabet: every such text must pass the check,
    // and most of them exercise the deep end of the reading.
    std::string folded(size, '0');
    for (std::size_t i = 0; i < size; ++i)
        folded[i] = kAlphabet[data[i] % kAlphabet.size()];
    checkField(folded);
    checkReading(folded);
    return 0;
}
