// SPDX-License-Identifier: GPL-3.0-or-later
#include "TouchstoneParser.h"

#include "TouchstoneMemory.h"
#include "TouchstonePieces.h"
#include "TouchstoneTokens.h"

#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

// How often the watcher hears of the progress and may stop the read.
constexpr std::size_t kReportEvery = 64 * 1024;

struct KeywordName
{
    std::string_view lowerCase; // blanks as single spaces
    std::string_view shown;
};

// In the order of TouchstoneParser::Keyword.
constexpr std::array<KeywordName, 13> kKeywords{{
    {"version", "[Version]"},
    {"number of ports", "[Number of Ports]"},
    {"two-port data order", "[Two-Port Data Order]"},
    {"number of frequencies", "[Number of Frequencies]"},
    {"number of noise frequencies", "[Number of Noise Frequencies]"},
    {"reference", "[Reference]"},
    {"matrix format", "[Matrix Format]"},
    {"mixed-mode order", "[Mixed-Mode Order]"},
    {"network data", "[Network Data]"},
    {"noise data", "[Noise Data]"},
    {"end", "[End]"},
    {"begin information", "[Begin Information]"},
    {"end information", "[End Information]"},
}};

constexpr std::string_view kOptionLine = "#";

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool startsNumber(char c)
{
    return isDigit(c) || c == '+' || c == '-' || c == '.';
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view trim(std::string_view s)
{
    std::size_t begin = 0;
    while (begin < s.size() && isBlank(s[begin]))
        ++begin;
    std::size_t end = s.size();
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

// The next blank-separated word from pos on; empty at the end.
std::string_view nextToken(std::string_view line, std::size_t& pos)
{
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    const std::size_t begin = pos;
    while (pos < line.size() && !isBlank(line[pos]))
        ++pos;
    return line.substr(begin, pos - begin);
}

std::size_t countTokens(std::string_view line)
{
    std::size_t count = 0;
    std::size_t pos = 0;
    while (!nextToken(line, pos).empty())
        ++count;
    return count;
}

// Whether the written name is the keyword: any case, runs of blanks as one.
bool namesKeyword(std::string_view written, std::string_view lowerCase)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < written.size() && j < lowerCase.size()) {
        if (isBlank(written[i])) {
            if (lowerCase[j] != ' ')
                return false;
            while (i < written.size() && isBlank(written[i]))
                ++i;
        } else if (lowerAscii(written[i]) != lowerCase[j]) {
            return false;
        } else {
            ++i;
        }
        ++j;
    }
    return i == written.size() && j == lowerCase.size();
}

[[noreturn]] void refuse(TouchstoneProblem problem, std::int64_t line, std::string_view word = {},
                         std::string_view keyword = {})
{
    TouchstoneError error(problem, line);
    error.word = QuotedWord(word);
    error.keyword = QuotedWord(keyword);
    throw error;
}

[[noreturn]] void refuseCount(TouchstoneProblem problem, std::int64_t line, std::uint64_t expected,
                              std::uint64_t found, std::string_view keyword = {})
{
    TouchstoneError error(problem, line);
    error.keyword = QuotedWord(keyword);
    error.expected = expected;
    error.found = found;
    throw error;
}

bool isFinite(std::complex<double> v)
{
    return std::isfinite(v.real()) && std::isfinite(v.imag());
}

} // namespace

TouchstoneParser::TouchstoneParser(std::string_view text, std::string_view fileName,
                                   TouchstoneReadProgress progress)
    : m_text(text), m_fileName(fileName), m_progress(progress), m_nextReport(kReportEvery)
{
}

TouchstoneParser::TouchstoneParser(std::string_view text, std::string_view fileName,
                                   TouchstoneReadProgress progress, std::vector<std::size_t> cuts)
    : m_text(text), m_fileName(fileName), m_progress(progress), m_cuts(std::move(cuts)),
      m_nextReport(kReportEvery)
{
}

TouchstoneTwoPort TouchstoneParser::parse()
{
    const std::size_t size = m_text.size();
    const auto byte = [this](std::size_t i) { return static_cast<unsigned char>(m_text[i]); };
    if (size >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
        m_begin = 3;
    else if (size >= 2 &&
             ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF)))
        refuse(TouchstoneProblem::NotText, 1); // UTF-16

    const std::size_t pieceBytes = std::max(kPieceBytes, (size - m_begin) / kMostPieces + 1);
    const std::vector<std::size_t> starts = PieceStarts(
        m_text, m_begin, m_cuts ? *m_cuts : EvenCuts(m_begin, size, kFirstPieceBytes, pieceBytes));
    checkText(starts);
    m_result.points.reserve(m_mostRecords);
    AdviseHugePages(m_result.points.data(), m_mostRecords * sizeof(TouchstonePoint));

    // The header and what follows it up to rows that can be read alone.
    std::size_t piece = 0;
    while (piece < starts.size() && m_section != Section::Ended &&
           !(piece > 0 && rowsReadAlone())) {
        readLines(starts[piece], piece + 1 < starts.size() ? starts[piece + 1] : size);
        ++piece;
    }
    if (piece < starts.size() && m_section != Section::Ended)
        readPieces(starts, piece);
    finish();
    m_result.points.resize(m_pointCount);
    if (m_progress.bytesDone != nullptr)
        m_progress.bytesDone->store(static_cast<std::int64_t>(size), std::memory_order_relaxed);
    return std::move(m_result);
}

// Refuses what is no text before reading a word of it: a binary file would
// otherwise be reported for its first odd word. Counts on the way the lines
// that may begin a row, for the points' one reservation.
void TouchstoneParser::checkText(const std::vector<std::size_t>& starts)
{
    const TouchstoneTextCheck check = CheckPieces(m_text, starts, m_progress.cancelRequested);
    if (check.firstBadByte != std::string_view::npos) {
        std::int64_t line = 1;
        for (std::size_t j = m_begin; j < check.firstBadByte; ++j) {
            if (m_text[j] == '\n' || (m_text[j] == '\r' && m_text[j + 1] != '\n'))
                ++line;
        }
        refuse(TouchstoneProblem::NotText, line);
    }
    m_rowStarts = check.rowStarts;
    std::size_t rowStarts = 0;
    for (const std::size_t rows : m_rowStarts)
        rowStarts += rows;
    m_mostRecords = std::min(rowStarts, (m_text.size() - m_begin + 1) / kShortestRecordBytes);
}

void TouchstoneParser::readLines(std::size_t pos, std::size_t end)
{
    const std::size_t size = m_text.size();
    while (pos < end && m_section != Section::Ended) {
        ++m_line;
        std::size_t lineEnd = pos;
        while (lineEnd < size && m_text[lineEnd] != '\n' && m_text[lineEnd] != '\r')
            ++lineEnd;
        readLine(m_text.substr(pos, lineEnd - pos));
        if (lineEnd < size)
            lineEnd += m_text[lineEnd] == '\r' && lineEnd + 1 < size && m_text[lineEnd + 1] == '\n'
                           ? 2u
                           : 1u;
        pos = lineEnd;
        if (pos >= m_nextReport)
            reportProgress(pos);
    }
}

// The pieces from first on, each read on its own by whichever thread is free
// and joined here in file order.
void TouchstoneParser::readPieces(const std::vector<std::size_t>& starts, std::size_t first)
{
    const std::size_t size = m_text.size();
    const std::size_t pieces = starts.size();
    const auto endOf = [&](std::size_t k) { return k + 1 < pieces ? starts[k + 1] : size; };
    // Where each piece writes its rows. No text from starts[first] on holds
    // more rows before a line start than lines that may begin one, nor more
    // than its bytes over the shortest row (a row ends with its line): so the
    // rows the join finds before a piece never reach the slot of the next,
    // and the last ends within the points reserved (which are the same
    // bounds for the whole text).
    std::vector<std::size_t> slots(pieces + 1, m_pointCount);
    std::size_t rowStarts = 0;
    for (std::size_t k = first; k < pieces; ++k) {
        slots[k] =
            m_pointCount + std::min(rowStarts, (starts[k] - starts[first]) / kShortestRecordBytes);
        rowStarts += m_rowStarts[k];
    }
    slots[pieces] =
        m_pointCount + std::min(rowStarts, (size - starts[first] + 1) / kShortestRecordBytes);
    if (slots[pieces] > m_result.points.capacity()) {
        readLines(starts[first], size); // cannot be: the bounds are the same
        return;
    }

    const TouchstoneRowFormat format = rowFormat();
    // While the pieces run, the points are reached through this pointer
    // alone, and the vector is only grown (within what was reserved) by the
    // first stage, over the slots of each piece it hands out.
    m_piecePoints = m_result.points.data();
    const std::atomic<bool>* const cancel = m_progress.cancelRequested;
    std::atomic<bool> ended{false};
    std::size_t next = first;
    struct Piece
    {
        std::size_t index = 0;
        TouchstonePlainRows rows;
    };
    const auto handOut = [&](tbb::flow_control& control) -> std::size_t {
        if (next == pieces || ended.load(std::memory_order_relaxed)) {
            control.stop();
            return 0;
        }
        m_result.points.resize(slots[next + 1]);
        return next++;
    };
    const auto read = [&](std::size_t k) {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed))
            throw TouchstoneReadCancelled{};
        return Piece{k, ReadPlainRows(m_text, starts[k], endOf(k), format, m_piecePoints + slots[k],
                                      slots[k + 1] - slots[k])};
    };
    const auto join = [&](const Piece& piece) {
        const std::size_t k = piece.index;
        m_pointLimit = slots[k + 1];
        joinPiece(starts[k], endOf(k), piece.rows, format, slots[k]);
        if (m_section == Section::Ended)
            ended.store(true, std::memory_order_relaxed);
    };
    const auto concurrency = static_cast<std::size_t>(tbb::this_task_arena::max_concurrency());
    tbb::parallel_pipeline(
        4 * concurrency,
        tbb::make_filter<void, std::size_t>(tbb::filter_mode::serial_in_order, handOut) &
            tbb::make_filter<std::size_t, Piece>(tbb::filter_mode::parallel, read) &
            tbb::make_filter<Piece, void>(tbb::filter_mode::serial_in_order, join));
    m_piecePoints = nullptr;
}

// The piece's rows where they follow from the state the text before left,
// then the rest of the piece line by line.
void TouchstoneParser::joinPiece(std::size_t begin, std::size_t end,
                                 const TouchstonePlainRows& rows, const TouchstoneRowFormat& format,
                                 std::size_t slot)
{
    if (m_section == Section::Ended)
        return;
    std::size_t pos = begin;
    if (rows.lines > 0 && canTake(rows, format)) {
        if (rows.points > 0) {
            if (slot != m_pointCount)
                std::copy(m_piecePoints + slot, m_piecePoints + slot + rows.points,
                          m_piecePoints + m_pointCount);
            m_pointCount += rows.points;
            m_dataStarted = true;
            m_haveLastFrequency = true;
            m_lastFrequency = rows.lastFrequency;
            m_result.significantDigits =
                std::max(m_result.significantDigits, rows.significantDigits);
            if (m_section == Section::NetworkData)
                m_rows += rows.points;
        }
        m_line += rows.lines;
        pos = rows.end;
        if (pos >= m_nextReport)
            reportProgress(pos);
    }
    readLines(pos, end);
}

// Between the header and the noise data, with no record open: where whole
// rows and blank lines are all the parser reads the same way every time.
// The options are fixed there: in version 1 the first line that is not
// blank was the option line or a row, and an option line after that is
// passed over or refused.
bool TouchstoneParser::rowsReadAlone() const
{
    return !m_inInformation && m_recordCount == 0 && !m_inVersion1Noise &&
           (m_section == Section::NetworkData || m_section == Section::Version1);
}

// Whether rows read alone with this format are what the parser would read
// here: its state is that of rowsReadAlone with the same format, and the
// first row neither starts the noise data nor breaks the frequencies' order
// nor passes the rows counted (the parser tells those on its own, and their
// lines).
bool TouchstoneParser::canTake(const TouchstonePlainRows& rows,
                               const TouchstoneRowFormat& format) const
{
    if (!rowsReadAlone() || !(rowFormat() == format))
        return false;
    if (rows.points == 0)
        return true;
    if (m_haveLastFrequency && (format.version1 ? rows.firstFrequency < m_lastFrequency
                                                : !(rows.firstFrequency > m_lastFrequency)))
        return false;
    return m_section != Section::NetworkData || m_firstExtraRowLine != 0 ||
           m_rows + rows.points <= *m_frequencies;
}

TouchstoneRowFormat TouchstoneParser::rowFormat() const
{
    TouchstoneRowFormat format;
    format.parameter = m_result.parameter;
    format.format = m_result.format;
    format.frequencyUnitHz = m_result.frequencyUnitHz;
    format.referenceOhm = m_result.referenceOhm;
    format.numbers = m_matrix.value_or(Matrix::Full) == Matrix::Full ? 9 : 7;
    if (format.numbers == 7)
        format.from = {0, 1, 1, 2}; // upper or lower half: N12 = N21
    else if (m_order12First.value_or(false))
        format.from = {0, 1, 2, 3};
    else
        format.from = {0, 2, 1, 3}; // N11 N21 N12 N22, version 1's order
    format.version1 = m_section == Section::Version1;
    return format;
}

void TouchstoneParser::storePoint(const TouchstonePoint& point)
{
    if (m_piecePoints == nullptr) {
        m_result.points.push_back(point); // within the reservation
        ++m_pointCount;
        return;
    }
    // The next piece may be writing from m_pointLimit on; the slots are
    // such that no row the join reads gets there.
    if (m_pointCount >= m_pointLimit)
        throw std::logic_error("Touchstone rows beyond their slot");
    m_piecePoints[m_pointCount++] = point;
}

void TouchstoneParser::reportProgress(std::size_t offset)
{
    m_nextReport = offset + kReportEvery;
    if (m_progress.bytesDone != nullptr)
        m_progress.bytesDone->store(static_cast<std::int64_t>(offset), std::memory_order_relaxed);
    if (m_progress.cancelRequested != nullptr &&
        m_progress.cancelRequested->load(std::memory_order_relaxed))
        throw TouchstoneReadCancelled{};
}

void TouchstoneParser::readLine(std::string_view line)
{
    const std::size_t comment = line.find('!');
    if (comment != std::string_view::npos)
        line = line.substr(0, comment);
    line = trim(line);
    if (line.empty())
        return;
    if (m_inInformation) {
        // Its own keywords are passed over with everything else.
        const std::size_t close = line.find(']');
        if (line.front() == '[' && close != std::string_view::npos &&
            namesKeyword(trim(line.substr(1, close - 1)), "end information"))
            m_inInformation = false;
        return;
    }
    if (m_section == Section::Start)
        enterFirstSection(line);
    if (line.front() == '[')
        readKeywordLine(line);
    else if (line.front() == '#')
        readOptionLine(line.substr(1));
    else
        readDataLine(line);
}

// [Version] on the first line makes version 2; anything else version 1,
// whose number of ports the extension tells.
void TouchstoneParser::enterFirstSection(std::string_view line)
{
    const std::size_t close = line.find(']');
    if (line.front() == '[' && close != std::string_view::npos &&
        namesKeyword(trim(line.substr(1, close - 1)), kKeywords[0].lowerCase)) {
        m_section = Section::Header;
        return;
    }
    m_section = Section::Version1;
    checkExtension();
}

void TouchstoneParser::readKeywordLine(std::string_view line)
{
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        refuse(TouchstoneProblem::UnknownKeyword, m_line, {}, line);
    const std::string_view name = trim(line.substr(1, close - 1));
    const std::string_view arguments = trim(line.substr(close + 1));
    auto keyword = Keyword::Unknown;
    for (std::size_t i = 0; i < kKeywords.size(); ++i) {
        if (namesKeyword(name, kKeywords[i].lowerCase)) {
            keyword = static_cast<Keyword>(i);
            break;
        }
    }
    if (keyword == Keyword::Unknown)
        refuse(TouchstoneProblem::UnknownKeyword, m_line, {}, line.substr(0, close + 1));
    checkNoPendingReference();
    const std::string_view shown = kKeywords[static_cast<std::size_t>(keyword)].shown;
    const auto noArguments = [&] {
        if (!arguments.empty())
            refuse(TouchstoneProblem::BadKeywordValue, m_line, arguments, shown);
    };

    switch (m_section) {
    case Section::Header:
        readHeaderKeyword(keyword, arguments);
        return;
    case Section::NetworkData:
    case Section::NoiseData:
        if (keyword == Keyword::NoiseData && m_section == Section::NetworkData) {
            noArguments();
            endNetworkData(m_line);
            if (!m_noiseFrequencies)
                refuse(
                    TouchstoneProblem::MissingKeyword, m_line, {},
                    kKeywords[static_cast<std::size_t>(Keyword::NumberOfNoiseFrequencies)].shown);
            m_section = Section::NoiseData;
            return;
        }
        if (keyword == Keyword::End) {
            noArguments();
            if (m_section == Section::NetworkData)
                endNetworkData(m_line);
            else
                endNoiseData(m_line);
            m_section = Section::Ended;
            return;
        }
        if (keyword == Keyword::BeginInformation && m_recordCount == 0) {
            m_inInformation = true;
            return;
        }
        refuse(TouchstoneProblem::MisplacedKeyword, m_line, {}, shown);
    default:
        // Version 1 knows no keywords: these belong after a [Version] line.
        refuse(TouchstoneProblem::MisplacedKeyword, m_line, {}, shown);
    }
}

void TouchstoneParser::readVersion(std::string_view arguments)
{
    const std::string_view shown = kKeywords[0].shown;
    if (countTokens(arguments) != 1)
        refuse(TouchstoneProblem::BadKeywordValue, m_line, arguments, shown);
    if (arguments == "2.0")
        m_result.version = TouchstoneVersion::V2_0;
    else if (arguments == "2.1")
        m_result.version = TouchstoneVersion::V2_1;
    else
        refuse(TouchstoneProblem::UnsupportedVersion, m_line, arguments, shown);
}

void TouchstoneParser::readHeaderKeyword(Keyword keyword, std::string_view arguments)
{
    const std::string_view shown = kKeywords[static_cast<std::size_t>(keyword)].shown;
    const auto once = [&](bool seen) {
        if (seen)
            refuse(TouchstoneProblem::MisplacedKeyword, m_line, {}, shown);
    };
    const auto single = [&] {
        if (countTokens(arguments) != 1)
            refuse(TouchstoneProblem::BadKeywordValue, m_line, arguments, shown);
        return arguments;
    };
    const auto positiveCount = [&] {
        const auto count = ParseTouchstoneCount(single());
        if (!count || *count == 0)
            refuse(TouchstoneProblem::BadKeywordValue, m_line, arguments, shown);
        return *count;
    };

    switch (keyword) {
    case Keyword::Version:
        once(m_result.version != TouchstoneVersion::V1);
        readVersion(arguments);
        return;
    case Keyword::NumberOfPorts: {
        once(m_ports.has_value());
        const auto ports = ParseTouchstoneCount(single());
        if (!ports)
            refuse(TouchstoneProblem::BadKeywordValue, m_line, arguments, shown);
        if (*ports != 2)
            refuseCount(TouchstoneProblem::NotTwoPort, m_line, 2, *ports, shown);
        m_ports = ports;
        return;
    }
    case Keyword::TwoPortDataOrder: {
        once(m_order12First.has_value());
        const std::string_view order = single();
        if (EqualsIgnoringCase(order, "12_21"))
            m_order12First = true;
        else if (EqualsIgnoringCase(order, "21_12"))
            m_order12First = false;
        else
            refuse(TouchstoneProblem::BadKeywordValue, m_line, order, shown);
        return;
    }
    case Keyword::NumberOfFrequencies:
        once(m_frequencies.has_value());
        m_frequencies = positiveCount();
        return;
    case Keyword::NumberOfNoiseFrequencies:
        once(m_noiseFrequencies.has_value());
        m_noiseFrequencies = positiveCount();
        return;
    case Keyword::Reference:
        // How many values it takes, and so where it ends, depends on the ports.
        once(m_referenceSeen || !m_ports);
        m_referenceSeen = true;
        m_referenceLine = m_line;
        readReferenceValues(arguments);
        return;
    case Keyword::MatrixFormat: {
        once(m_matrix.has_value());
        const std::string_view format = single();
        if (EqualsIgnoringCase(format, "full"))
            m_matrix = Matrix::Full;
        else if (EqualsIgnoringCase(format, "upper"))
            m_matrix = Matrix::Upper;
        else if (EqualsIgnoringCase(format, "lower"))
            m_matrix = Matrix::Lower;
        else
            refuse(TouchstoneProblem::BadKeywordValue, m_line, format, shown);
        return;
    }
    case Keyword::MixedModeOrder:
        // Differential and common modes of one pair: no two-port.
        refuse(TouchstoneProblem::BadKeywordValue, m_line, arguments, shown);
    case Keyword::NetworkData:
        if (!arguments.empty())
            refuse(TouchstoneProblem::BadKeywordValue, m_line, arguments, shown);
        checkHeaderComplete(m_line);
        m_result.referenceOhm = m_referenceSeen ? m_keywordReference : m_optionReference;
        m_section = Section::NetworkData;
        return;
    case Keyword::BeginInformation:
        m_inInformation = true;
        return;
    case Keyword::End:
        refuse(TouchstoneProblem::MissingKeyword, m_line, {},
               kKeywords[static_cast<std::size_t>(Keyword::NetworkData)].shown);
    default:
        refuse(TouchstoneProblem::MisplacedKeyword, m_line, {}, shown);
    }
}

void TouchstoneParser::readReferenceValues(std::string_view numbers)
{
    const std::string_view shown = kKeywords[static_cast<std::size_t>(Keyword::Reference)].shown;
    const std::size_t count = countTokens(numbers);
    if (m_referenceCount + count > m_keywordReference.size())
        refuseCount(TouchstoneProblem::ValueExtra, m_referenceLine, m_keywordReference.size(),
                    m_referenceCount + count, shown);
    std::size_t pos = 0;
    for (std::string_view token = nextToken(numbers, pos); !token.empty();
         token = nextToken(numbers, pos)) {
        const auto value = ParseTouchstoneNumber(token);
        if (!value || !(*value > 0.0))
            refuse(TouchstoneProblem::BadReference, m_line, token, shown);
        m_keywordReference[m_referenceCount++] = *value;
    }
}

void TouchstoneParser::readOptionLine(std::string_view words)
{
    checkNoPendingReference();
    if (m_optionLineSeen)
        return; // only the first one counts
    // The rows already read would have been read with other options.
    if (m_dataStarted || m_section == Section::NetworkData || m_section == Section::NoiseData)
        refuse(TouchstoneProblem::MisplacedKeyword, m_line, {}, kOptionLine);
    m_optionLineSeen = true;

    bool unitSeen = false;
    bool parameterSeen = false;
    bool formatSeen = false;
    bool referenceSeen = false;
    const auto setOnce = [&](bool& seen, std::string_view word) {
        if (seen)
            refuse(TouchstoneProblem::UnknownOption, m_line, word);
        seen = true;
    };
    struct Unit
    {
        std::string_view name;
        double hz;
    };
    static constexpr std::array<Unit, 4> kUnits{
        {{"hz", 1.0}, {"khz", 1e3}, {"mhz", 1e6}, {"ghz", 1e9}}};
    static constexpr std::array<std::pair<std::string_view, TouchstoneParameter>, 5> kParameters{{
        {"s", TouchstoneParameter::S},
        {"y", TouchstoneParameter::Y},
        {"z", TouchstoneParameter::Z},
        {"h", TouchstoneParameter::H},
        {"g", TouchstoneParameter::G},
    }};
    static constexpr std::array<std::pair<std::string_view, TouchstoneFormat>, 3> kFormats{{
        {"ri", TouchstoneFormat::RI},
        {"ma", TouchstoneFormat::MA},
        {"db", TouchstoneFormat::DB},
    }};

    std::size_t pos = 0;
    for (std::string_view word = nextToken(words, pos); !word.empty();
         word = nextToken(words, pos)) {
        const auto unit = std::find_if(kUnits.begin(), kUnits.end(), [&](const Unit& u) {
            return EqualsIgnoringCase(word, u.name);
        });
        if (unit != kUnits.end()) {
            setOnce(unitSeen, word);
            m_result.frequencyUnitHz = unit->hz;
            continue;
        }
        const auto parameter =
            std::find_if(kParameters.begin(), kParameters.end(),
                         [&](const auto& p) { return EqualsIgnoringCase(word, p.first); });
        if (parameter != kParameters.end()) {
            setOnce(parameterSeen, word);
            m_result.parameter = parameter->second;
            continue;
        }
        const auto format = std::find_if(kFormats.begin(), kFormats.end(), [&](const auto& f) {
            return EqualsIgnoringCase(word, f.first);
        });
        if (format != kFormats.end()) {
            setOnce(formatSeen, word);
            m_result.format = format->second;
            continue;
        }
        if (!EqualsIgnoringCase(word, "r"))
            refuse(TouchstoneProblem::UnknownOption, m_line, word);
        setOnce(referenceSeen, word);
        const std::string_view first = nextToken(words, pos);
        const auto r = ParseTouchstoneNumber(first);
        if (!r || !(*r > 0.0))
            refuse(TouchstoneProblem::BadReference, m_line, first);
        m_optionReference = {*r, *r};
        // Version 1.1 gives one per port; version 2 only through [Reference].
        std::size_t after = pos;
        const std::string_view second = nextToken(words, after);
        if (m_section == Section::Version1 && !second.empty() && startsNumber(second.front())) {
            pos = after;
            const auto r2 = ParseTouchstoneNumber(second);
            if (!r2 || !(*r2 > 0.0))
                refuse(TouchstoneProblem::BadReference, m_line, second);
            m_optionReference[1] = *r2;
        }
    }
    if (m_section == Section::Version1)
        m_result.referenceOhm = m_optionReference;
}

void TouchstoneParser::readDataLine(std::string_view line)
{
    if (m_section == Section::Header) {
        if (m_referenceSeen && m_referenceCount < m_keywordReference.size()) {
            readReferenceValues(line);
            return;
        }
        refuse(TouchstoneProblem::MissingKeyword, m_line, {},
               kKeywords[static_cast<std::size_t>(Keyword::NetworkData)].shown);
    }
    const std::size_t count = countTokens(line);
    if (m_recordCount > 0 && m_recordCount + count > m_recordNeeded) {
        // This line cannot end the record. If it could begin one, the record
        // before it is the short one.
        if (count <= m_recordNeeded)
            refuseCount(TouchstoneProblem::ValueMissing, m_recordLine, m_recordNeeded,
                        m_recordCount);
        refuseCount(TouchstoneProblem::ValueExtra, m_recordLine, m_recordNeeded,
                    m_recordCount + count);
    }
    std::size_t pos = 0;
    for (std::string_view token = nextToken(line, pos); !token.empty();
         token = nextToken(line, pos)) {
        if (m_recordCount == 0)
            startRecord(token, count);
        addNumber(token);
        if (m_recordCount == m_recordNeeded)
            completeRecord();
    }
}

void TouchstoneParser::startRecord(std::string_view first, std::size_t numbersOnLine)
{
    m_dataStarted = true;
    m_recordLine = m_line;
    const auto frequency = ParseTouchstoneNumber(first);
    if (!frequency || *frequency < 0.0)
        refuse(TouchstoneProblem::NotANumber, m_line, first);
    if (m_section == Section::Version1) {
        // Version 1 marks noise parameters only by going back in frequency.
        if (!m_inVersion1Noise && m_haveLastFrequency && *frequency < m_lastFrequency) {
            m_inVersion1Noise = true;
            m_result.noiseDataSkipped = true;
        }
        m_recordIsNoise = m_inVersion1Noise;
    } else {
        m_recordIsNoise = m_section == Section::NoiseData;
    }
    if (m_recordIsNoise)
        m_recordNeeded = 5;
    else
        m_recordNeeded = m_matrix.value_or(Matrix::Full) == Matrix::Full ? 9 : 7;
    if (numbersOnLine > m_recordNeeded)
        refuseCount(TouchstoneProblem::ValueExtra, m_line, m_recordNeeded, numbersOnLine);
}

void TouchstoneParser::addNumber(std::string_view token)
{
    const auto value = ParseTouchstoneNumber(token);
    if (!value)
        refuse(TouchstoneProblem::NotANumber, m_line, token);
    m_tokens[m_recordCount] = token;
    m_tokenLines[m_recordCount] = m_line;
    m_numbers[m_recordCount] = *value;
    ++m_recordCount;
}

void TouchstoneParser::completeRecord()
{
    m_recordCount = 0;
    if (m_section == Section::NetworkData || m_section == Section::NoiseData) {
        ++m_rows;
        const std::uint64_t expected =
            m_section == Section::NetworkData ? *m_frequencies : *m_noiseFrequencies;
        if (m_rows > expected && m_firstExtraRowLine == 0)
            m_firstExtraRowLine = m_recordLine;
    }
    if (!m_recordIsNoise)
        completeNetworkRecord();
}

void TouchstoneParser::completeNetworkRecord()
{
    const double frequency = m_numbers[0];
    if (m_section == Section::NetworkData && m_haveLastFrequency && !(frequency > m_lastFrequency))
        refuse(TouchstoneProblem::FrequencyNotIncreasing, m_recordLine, m_tokens[0]);
    const TouchstoneRowFormat format = rowFormat();
    const TouchstonePoint point = PointOfRow(format, m_numbers.data());
    if (!std::isfinite(point.frequencyHz))
        refuse(TouchstoneProblem::NotANumber, m_recordLine, m_tokens[0]);
    for (std::size_t k = 0; k < 4; ++k) {
        if (!isFinite(point.values[k])) {
            const std::size_t at = 1 + 2 * format.from[k];
            refuse(TouchstoneProblem::NotANumber, m_tokenLines[at], m_tokens[at]);
        }
    }
    for (std::size_t i = 1; i < m_recordNeeded; ++i)
        m_result.significantDigits =
            std::max(m_result.significantDigits, CountSignificantDigits(m_tokens[i]));
    storePoint(point);
    m_lastFrequency = frequency;
    m_haveLastFrequency = true;
}

void TouchstoneParser::endNetworkData(std::int64_t line)
{
    if (m_recordCount > 0)
        refuseCount(TouchstoneProblem::ValueMissing, m_recordLine, m_recordNeeded, m_recordCount);
    if (m_rows != *m_frequencies)
        refuseCount(TouchstoneProblem::FrequencyCountMismatch,
                    m_firstExtraRowLine != 0 ? m_firstExtraRowLine : line, *m_frequencies, m_rows,
                    kKeywords[static_cast<std::size_t>(Keyword::NumberOfFrequencies)].shown);
    m_rows = 0;
    m_firstExtraRowLine = 0;
}

void TouchstoneParser::endNoiseData(std::int64_t line)
{
    if (m_recordCount > 0)
        refuseCount(TouchstoneProblem::ValueMissing, m_recordLine, m_recordNeeded, m_recordCount);
    if (m_rows != *m_noiseFrequencies)
        refuseCount(TouchstoneProblem::FrequencyCountMismatch,
                    m_firstExtraRowLine != 0 ? m_firstExtraRowLine : line, *m_noiseFrequencies,
                    m_rows,
                    kKeywords[static_cast<std::size_t>(Keyword::NumberOfNoiseFrequencies)].shown);
    m_result.noiseDataSkipped = true;
}

void TouchstoneParser::finish()
{
    if (m_inInformation)
        refuse(TouchstoneProblem::MissingKeyword, m_line, {},
               kKeywords[static_cast<std::size_t>(Keyword::EndInformation)].shown);
    checkNoPendingReference();
    switch (m_section) {
    case Section::Start:
        checkExtension();
        refuse(TouchstoneProblem::Empty, 0);
    case Section::Version1:
        if (m_recordCount > 0)
            refuseCount(TouchstoneProblem::ValueMissing, m_recordLine, m_recordNeeded,
                        m_recordCount);
        if (m_pointCount == 0)
            refuse(TouchstoneProblem::Empty, 0);
        return;
    case Section::Header:
        checkHeaderComplete(m_line);
        refuse(TouchstoneProblem::MissingKeyword, m_line, {},
               kKeywords[static_cast<std::size_t>(Keyword::NetworkData)].shown);
    case Section::NetworkData:
        endNetworkData(m_line);
        refuse(TouchstoneProblem::MissingEnd, m_line);
    case Section::NoiseData:
        endNoiseData(m_line);
        refuse(TouchstoneProblem::MissingEnd, m_line);
    case Section::Ended:
        return;
    }
}

void TouchstoneParser::checkExtension() const
{
    const auto ports = PortsOfExtension(m_fileName);
    if (ports && *ports != 2)
        refuseCount(TouchstoneProblem::NotTwoPort, 0, 2, *ports);
}

void TouchstoneParser::checkHeaderComplete(std::int64_t line) const
{
    if (!m_ports)
        refuse(TouchstoneProblem::MissingKeyword, line, {},
               kKeywords[static_cast<std::size_t>(Keyword::NumberOfPorts)].shown);
    if (!m_order12First)
        refuse(TouchstoneProblem::MissingDataOrder, line, {},
               kKeywords[static_cast<std::size_t>(Keyword::TwoPortDataOrder)].shown);
    if (!m_frequencies)
        refuse(TouchstoneProblem::MissingKeyword, line, {},
               kKeywords[static_cast<std::size_t>(Keyword::NumberOfFrequencies)].shown);
}

// [Reference] takes one value per port, on its line or the next ones; no
// keyword or option line may come before the last.
void TouchstoneParser::checkNoPendingReference() const
{
    if (m_referenceSeen && m_referenceCount < m_keywordReference.size())
        refuseCount(TouchstoneProblem::ValueMissing, m_referenceLine, m_keywordReference.size(),
                    m_referenceCount,
                    kKeywords[static_cast<std::size_t>(Keyword::Reference)].shown);
}
