// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the Touchstone reader with any bytes as a file's text: it either refuses them,
// naming a line the text has, or gives a two-port with finite values, frequencies in order,
// noise parameters within their ranges and no more memory than its bound; the same text
// with CRLF line ends reads the same; and the text cut into pieces at every line, or at
// every other line, read by one thread or by several, reads to the same bits or the same
// refusal as in one piece.

#include "TouchstoneFile.h"
#include "TouchstoneParser.h"

#include <tbb/task_arena.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

[[noreturn]] void fail(const char* property)
{
    std::fprintf(stderr, "\nproperty violated: %s\n", property);
    std::abort();
}

void require(bool holds, const char* property)
{
    if (!holds)
        fail(property);
}

using Outcome = std::variant<TouchstoneTwoPort, TouchstoneError>;

Outcome read(std::string_view text)
{
    std::atomic<std::int64_t> done{-1};
    const std::atomic<bool> cancel{false};
    try {
        TouchstoneTwoPort t = ParseTouchstone(text, "fuzz.s2p", {&done, &cancel});
        require(done.load() == static_cast<std::int64_t>(text.size()),
                "the bytes done end at the text's size");
        return t;
    } catch (const TouchstoneError& e) {
        return e;
    }
}

Outcome readCut(std::string_view text, std::vector<std::size_t> cuts)
{
    try {
        return TouchstoneParser(text, "fuzz.s2p", {}, std::move(cuts)).parse();
    } catch (const TouchstoneError& e) {
        return e;
    }
}

// Where the reader begins each line but the first.
std::vector<std::size_t> lineStarts(std::string_view text)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n'))
            starts.push_back(i + 1);
    }
    return starts;
}

// As the reader counts them: LF, CRLF and a lone CR each end a line.
std::int64_t lineCount(std::string_view text)
{
    std::int64_t lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    }
    return lines;
}

bool finite(std::complex<double> v)
{
    return std::isfinite(v.real()) && std::isfinite(v.imag());
}

void checkAccepted(const TouchstoneTwoPort& t, std::string_view text)
{
    require(!t.points.empty(), "an accepted file has points");
    require(text.size() + 1 + t.points.capacity() * sizeof(TouchstonePoint) <=
                TouchstoneMemoryBound(text.size()),
            "the text and the points stay within the memory bound");
    for (const double r : t.referenceOhm)
        require(std::isfinite(r) && r > 0.0, "references are positive and finite");
    require(t.significantDigits >= 0, "significant digits are not negative");
    double last = -1.0;
    for (const TouchstonePoint& p : t.points) {
        require(std::isfinite(p.frequencyHz) && p.frequencyHz >= 0.0,
                "frequencies are finite and not negative");
        if (t.version == TouchstoneVersion::V1)
            require(p.frequencyHz >= last, "version 1 frequencies never fall");
        else
            require(p.frequencyHz > last, "version 2 frequencies increase");
        last = p.frequencyHz;
        for (const std::complex<double>& v : p.values)
            require(finite(v), "values are finite");
    }
    double lastNoise = -1.0;
    for (const TouchstoneNoisePoint& p : t.noise) {
        require(std::isfinite(p.frequencyHz) && p.frequencyHz > lastNoise,
                "noise frequencies are finite and increase");
        lastNoise = p.frequencyHz;
        const NoiseParameters& n = p.parameters;
        require(n.nfMinDb >= 0.0 && std::isfinite(n.nfMinDb), "NFmin is finite, not negative");
        require(finite(n.gammaOpt) && std::abs(n.gammaOpt) < 1.0 + 1e-15, "|Γopt| is below 1");
        require(n.rnOhm >= 0.0 && std::isfinite(n.rnOhm), "Rn is finite, not negative");
    }
}

void checkRefused(const TouchstoneError& e, std::string_view text)
{
    require(e.line >= 0 && e.line <= lineCount(text), "the line is one the text has");
    require(e.problem != TouchstoneProblem::CannotOpen && e.problem != TouchstoneProblem::TooLarge,
            "a text in memory is neither unreadable nor too large");
    require(e.word.size() <= 67 && e.keyword.size() <= 67, "quoted words are short");
}

// To the bit: a zero's sign too.
bool sameTwoPort(const TouchstoneTwoPort& a, const TouchstoneTwoPort& b)
{
    if (a.version != b.version || a.parameter != b.parameter || a.format != b.format ||
        a.frequencyUnitHz != b.frequencyUnitHz || a.referenceOhm != b.referenceOhm ||
        a.significantDigits != b.significantDigits || a.points.size() != b.points.size() ||
        a.noise.size() != b.noise.size())
        return false;
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        if (std::memcmp(&a.points[i].frequencyHz, &b.points[i].frequencyHz, sizeof(double)) != 0 ||
            std::memcmp(a.points[i].values.data(), b.points[i].values.data(),
                        sizeof a.points[i].values) != 0)
            return false;
    }
    for (std::size_t i = 0; i < a.noise.size(); ++i) {
        const TouchstoneNoisePoint& m = a.noise[i];
        const TouchstoneNoisePoint& n = b.noise[i];
        if (std::memcmp(&m.frequencyHz, &n.frequencyHz, sizeof(double)) != 0 ||
            std::memcmp(&m.parameters.nfMinDb, &n.parameters.nfMinDb, sizeof(double)) != 0 ||
            std::memcmp(&m.parameters.gammaOpt, &n.parameters.gammaOpt,
                        sizeof m.parameters.gammaOpt) != 0 ||
            std::memcmp(&m.parameters.rnOhm, &n.parameters.rnOhm, sizeof(double)) != 0)
            return false;
    }
    return true;
}

bool sameRefusal(const TouchstoneError& a, const TouchstoneError& b)
{
    return a.problem == b.problem && a.line == b.line && a.word == b.word &&
           a.keyword == b.keyword && a.expected == b.expected && a.found == b.found;
}

// The same text however cut: the same points in the same memory too.
void requireSame(const Outcome& a, const Outcome& b, const char* property)
{
    require(a.index() == b.index(), property);
    if (const auto* t = std::get_if<TouchstoneTwoPort>(&a)) {
        const auto& u = std::get<TouchstoneTwoPort>(b);
        require(sameTwoPort(*t, u) && t->points.capacity() == u.points.capacity(), property);
    } else
        require(sameRefusal(std::get<TouchstoneError>(a), std::get<TouchstoneError>(b)), property);
}

// A few threads are enough to mix the order in which pieces are read.
tbb::task_arena& fewThreads()
{
    static tbb::task_arena arena(4);
    return arena;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Outcome outcome = read(text);
    if (const auto* t = std::get_if<TouchstoneTwoPort>(&outcome))
        checkAccepted(*t, text);
    else
        checkRefused(std::get<TouchstoneError>(outcome), text);

    // The reader's own thread, one piece, line by line: what every cut must give.
    const Outcome whole = readCut(text, {});
    requireSame(outcome, whole, "the default cuts read as one piece");
    const std::vector<std::size_t> starts = lineStarts(text);
    std::vector<std::size_t> everyOther;
    for (std::size_t i = size % 2; i < starts.size(); i += 2)
        everyOther.push_back(starts[i]);
    requireSame(whole, fewThreads().execute([&] { return readCut(text, starts); }),
                "cut at every line, on a few threads, reads as one piece");
    tbb::task_arena oneThread(1);
    requireSame(whole, oneThread.execute([&] { return readCut(text, everyOther); }),
                "cut at every other line, on one thread, reads as one piece");

    // Every LF not already after a CR becomes CRLF: the lines stay the same.
    std::string crlf;
    crlf.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            crlf += '\r';
        crlf += text[i];
    }
    const Outcome again = read(crlf);
    require(outcome.index() == again.index(), "CRLF line ends accept or refuse alike");
    if (const auto* t = std::get_if<TouchstoneTwoPort>(&outcome))
        require(sameTwoPort(*t, std::get<TouchstoneTwoPort>(again)),
                "CRLF line ends read the same two-port");
    else
        require(sameRefusal(std::get<TouchstoneError>(outcome), std::get<TouchstoneError>(again)),
                "CRLF line ends give the same refusal");
    return 0;
}
