// SPDX-License-Identifier: GPL-3.0-or-later
#include "TouchstoneRows.h"

#include "TouchstoneTokens.h"

#include "AsciiChars.h"
#include "FiniteComplex.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

constexpr std::size_t kMostNumbers = 9;

// What may follow a number in its line: a blank, a comment, the line's end.
bool endsToken(char c)
{
    return IsBlank(c) || c == '!' || c == '\n' || c == '\r';
}

// The number at p as ParseTouchstoneNumber reads the token it begins, where
// from_chars gives it directly: the end of what it read, or nullptr (a word,
// a value beyond the doubles or below them), where the parser is left to say
// what the token is. A token is a number only if the returned end ends it.
const char* readNumber(const char* p, const char* end, double& value)
{
    const char* body = p;
    if (*body == '+')
        ++body;
    const char* first = body;
    if (body == p && *first == '-')
        ++first; // a sign after '+' is none
    if (first == end || !(IsDigit(*first) || *first == '.'))
        return nullptr;
    const auto [stop, ec] = std::from_chars(body, end, value, std::chars_format::general);
    if (ec != std::errc{} || !std::isfinite(value))
        return nullptr;
    return stop;
}

// CountSignificantDigits of a token that readNumber read whole, where it
// may exceed most; otherwise no more than most. Every value passes here, and
// they mostly carry as many digits as the one before: the room between the
// first significant digit and the exponent, found from both ends, says so
// without counting.
int significantDigitsOver(std::string_view token, int most)
{
    std::size_t exponent = token.size();
    while (exponent > 0 && IsDigit(token[exponent - 1]))
        --exponent;
    if (exponent > 0 && (token[exponent - 1] == '+' || token[exponent - 1] == '-'))
        --exponent;
    if (exponent > 0 && (token[exponent - 1] == 'e' || token[exponent - 1] == 'E'))
        --exponent;
    else
        exponent = token.size();
    std::size_t first = 0;
    while (first < exponent && !(token[first] >= '1' && token[first] <= '9'))
        ++first;
    std::size_t room = exponent - first;
    if (first + 1 < exponent && token[first + 1] == '.')
        --room;
    if (room <= static_cast<std::size_t>(most))
        return 0;
    return CountSignificantDigits(token);
}

// Version 1's Z, Y, H and G are written divided by the reference. With one
// reference per port, each element is scaled by those of its own ports, as
// voltages by 1/sqrt(R) and currents by sqrt(R) would be: z_ij by
// sqrt(Ri Rj), y_ij by 1/sqrt(Ri Rj), h12 and h21 by sqrt(R1/R2), g12 and
// g21 by sqrt(R2/R1). With equal references that is the plain rule.
void normalize(const TouchstoneRowFormat& format, std::array<std::complex<double>, 4>& values)
{
    const double r1 = format.referenceOhm[0];
    const double r2 = format.referenceOhm[1];
    const bool equal = r1 == r2;
    // sqrt R1 * sqrt R2, not sqrt(R1 R2): the product may overflow.
    const double mutual = equal ? r1 : std::sqrt(r1) * std::sqrt(r2);
    const double ratio = equal ? 1.0 : std::sqrt(r1) / std::sqrt(r2);
    switch (format.parameter) {
    case TouchstoneParameter::S:
        return;
    case TouchstoneParameter::Z:
        values[0] *= r1;
        values[1] *= mutual;
        values[2] *= mutual;
        values[3] *= r2;
        return;
    case TouchstoneParameter::Y:
        values[0] /= r1;
        values[1] /= mutual;
        values[2] /= mutual;
        values[3] /= r2;
        return;
    case TouchstoneParameter::H:
        values[0] *= r1;
        values[1] *= ratio;
        values[2] *= ratio;
        values[3] /= r2;
        return;
    case TouchstoneParameter::G:
        values[0] /= r1;
        values[1] /= ratio;
        values[2] /= ratio;
        values[3] *= r2;
        return;
    }
}

} // namespace

TouchstonePoint PointOfRow(const TouchstoneRowFormat& format, const double* numbers)
{
    TouchstonePoint point;
    point.frequencyHz = numbers[0] * format.frequencyUnitHz;
    const std::size_t pairs = (format.numbers - 1) / 2;
    std::array<std::complex<double>, 4> written{};
    for (std::size_t i = 0; i < pairs; ++i) {
        const double a = numbers[1 + 2 * i];
        const double b = numbers[2 + 2 * i];
        switch (format.format) {
        case TouchstoneFormat::RI:
            written[i] = {a, b};
            break;
        case TouchstoneFormat::MA:
            written[i] = PolarDegrees(a, b);
            break;
        case TouchstoneFormat::DB:
            written[i] = PolarDegrees(std::pow(10.0, a / 20.0), b);
            break;
        }
    }
    for (std::size_t k = 0; k < 4; ++k)
        point.values[k] = written[format.from[k]];
    if (format.version1)
        normalize(format, point.values);
    return point;
}

TouchstonePlainRows ReadPlainRows(std::string_view text, std::size_t begin, std::size_t end,
                                  const TouchstoneRowFormat& format, TouchstonePoint* out,
                                  std::size_t room)
{
    TouchstonePlainRows rows;
    rows.end = begin;
    const char* const data = text.data();
    const char* const textEnd = data + text.size();
    const char* const stop = data + end;
    const std::size_t needed = std::min(format.numbers, kMostNumbers);
    std::array<double, kMostNumbers> numbers{};
    std::array<std::string_view, kMostNumbers> tokens{};
    const char* p = data + begin;
    while (p < stop) {
        std::size_t count = 0;
        for (;;) {
            while (p < textEnd && IsBlank(*p))
                ++p;
            if (p == textEnd || *p == '\n' || *p == '\r')
                break;
            if (*p == '!') {
                while (p < textEnd && *p != '\n' && *p != '\r')
                    ++p;
                break;
            }
            if (count == needed)
                return rows; // one number too many
            double value = 0.0;
            const char* const after = readNumber(p, textEnd, value);
            if (after == nullptr || (after != textEnd && !endsToken(*after)))
                return rows; // no number, or more than one: a keyword, a word
            tokens[count] = std::string_view(p, static_cast<std::size_t>(after - p));
            numbers[count] = value;
            ++count;
            p = after;
        }
        if (count != 0) {
            const double frequency = numbers[0];
            if (count != needed || frequency < 0.0 || rows.points == room)
                return rows;
            if (rows.points > 0 && (format.version1 ? frequency < rows.lastFrequency
                                                    : !(frequency > rows.lastFrequency)))
                return rows;
            const TouchstonePoint point = PointOfRow(format, numbers.data());
            if (!std::isfinite(point.frequencyHz) ||
                !std::all_of(point.values.begin(), point.values.end(), IsFinite))
                return rows;
            for (std::size_t i = 1; i < needed; ++i)
                rows.significantDigits =
                    std::max(rows.significantDigits,
                             significantDigitsOver(tokens[i], rows.significantDigits));
            out[rows.points] = point;
            if (rows.points == 0)
                rows.firstFrequency = frequency;
            rows.lastFrequency = frequency;
            ++rows.points;
        }
        if (p < textEnd)
            p += *p == '\r' && p + 1 < textEnd && p[1] == '\n' ? 2 : 1;
        ++rows.lines;
        rows.end = static_cast<std::size_t>(p - data);
    }
    return rows;
}
