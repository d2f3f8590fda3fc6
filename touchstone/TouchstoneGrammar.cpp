// SPDX-License-Identifier: GPL-3.0-or-later
#include "TouchstoneGrammar.h"

#include "TouchstoneTokens.h"

#include "AsciiChars.h"
#include "FiniteComplex.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

struct KeywordName
{
    std::string_view lowerCase; // blanks as single spaces
    std::string_view shown;
};

// In the order of TouchstoneGrammar::Keyword.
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

// The next blank-separated word from pos on; empty at the end.
std::string_view nextToken(std::string_view line, std::size_t& pos)
{
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    const std::size_t begin = pos;
    while (pos < line.size() && !IsBlank(line[pos]))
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
        if (IsBlank(written[i])) {
            if (lowerCase[j] != ' ')
                return false;
            while (i < written.size() && IsBlank(written[i]))
                ++i;
        } else if (LowerAscii(written[i]) != lowerCase[j]) {
            return false;
        } else {
            ++i;
        }
        ++j;
    }
    return i == written.size() && j == lowerCase.size();
}

// The name between the brackets of a keyword line, or nothing when the
// line is none.
std::optional<std::string_view> bracketedName(std::string_view line)
{
    const std::size_t close = line.find(']');
    if (line.front() != '[' || close == std::string_view::npos)
        return std::nullopt;
    return TrimBlanks(line.substr(1, close - 1));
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

} // namespace

TouchstoneGrammar::TouchstoneGrammar(std::string_view fileName, TouchstonePointStore& points)
    : m_fileName(fileName), m_points(points)
{
}

std::string_view TouchstoneGrammar::shownName(Keyword keyword)
{
    return kKeywords[static_cast<std::size_t>(keyword)].shown;
}

bool TouchstoneGrammar::names(std::string_view written, Keyword keyword)
{
    return namesKeyword(written, kKeywords[static_cast<std::size_t>(keyword)].lowerCase);
}

// Between the header and the noise data, with no record open: where whole
// rows and blank lines are all read the same way every time.
// The options are fixed there: in version 1 the first line that is not
// blank was the option line or a row, and an option line after that is
// passed over or refused.
bool TouchstoneGrammar::rowsReadAlone() const
{
    return !m_inInformation && m_record.count == 0 && !m_inVersion1Noise &&
           (m_section == Section::NetworkData || m_section == Section::Version1);
}

// Whether rows read alone with this format are what this grammar would
// read here: its state is that of rowsReadAlone with the same format, and the
// first row neither starts the noise data nor breaks the frequencies' order
// nor passes the rows counted (this grammar tells those on its own, and their
// lines).
bool TouchstoneGrammar::canTake(const TouchstonePlainRows& rows,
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
           m_rows + rows.points <= *m_header.frequencies;
}

void TouchstoneGrammar::take(const TouchstonePlainRows& rows)
{
    if (rows.points > 0) {
        m_dataStarted = true;
        m_haveLastFrequency = true;
        m_lastFrequency = rows.lastFrequency;
        m_result.significantDigits = std::max(m_result.significantDigits, rows.significantDigits);
        if (m_section == Section::NetworkData)
            m_rows += rows.points;
    }
    m_line += rows.lines;
}

TouchstoneRowFormat TouchstoneGrammar::rowFormat() const
{
    TouchstoneRowFormat format;
    format.parameter = m_result.parameter;
    format.format = m_result.format;
    format.frequencyUnitHz = m_result.frequencyUnitHz;
    format.referenceOhm = m_result.referenceOhm;
    format.numbers = m_header.matrix.value_or(Matrix::Full) == Matrix::Full ? 9 : 7;
    if (format.numbers == 7)
        format.from = {0, 1, 1, 2}; // upper or lower half: N12 = N21
    else if (m_header.order12First.value_or(false))
        format.from = {0, 1, 2, 3};
    else
        format.from = {0, 2, 1, 3}; // N11 N21 N12 N22, version 1's order
    format.version1 = m_section == Section::Version1;
    return format;
}

void TouchstoneGrammar::readLine(std::string_view line)
{
    ++m_line;
    const std::size_t comment = line.find('!');
    if (comment != std::string_view::npos)
        line = line.substr(0, comment);
    line = TrimBlanks(line);
    if (line.empty())
        return;
    if (m_inInformation) {
        // Its own keywords are passed over with everything else.
        const auto name = bracketedName(line);
        if (name && names(*name, Keyword::EndInformation))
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
void TouchstoneGrammar::enterFirstSection(std::string_view line)
{
    const auto name = bracketedName(line);
    if (name && names(*name, Keyword::Version)) {
        m_section = Section::Header;
        return;
    }
    m_section = Section::Version1;
    checkExtension();
}

void TouchstoneGrammar::readKeywordLine(std::string_view line)
{
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        refuse(TouchstoneProblem::UnknownKeyword, m_line, {}, line);
    const std::string_view name = TrimBlanks(line.substr(1, close - 1));
    const std::string_view arguments = TrimBlanks(line.substr(close + 1));
    auto keyword = Keyword::Unknown;
    for (std::size_t i = 0; i < kKeywords.size(); ++i) {
        if (names(name, static_cast<Keyword>(i))) {
            keyword = static_cast<Keyword>(i);
            break;
        }
    }
    if (keyword == Keyword::Unknown)
        refuse(TouchstoneProblem::UnknownKeyword, m_line, {}, line.substr(0, close + 1));
    checkNoPendingReference();
    const std::string_view shown = shownName(keyword);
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
            if (!m_header.noiseFrequencies)
                refuse(TouchstoneProblem::MissingKeyword, m_line, {},
                       shownName(Keyword::NumberOfNoiseFrequencies));
            m_section = Section::NoiseData;
            m_noiseDataLine = m_line;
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
        if (keyword == Keyword::BeginInformation && m_record.count == 0) {
            m_inInformation = true;
            return;
        }
        refuse(TouchstoneProblem::MisplacedKeyword, m_line, {}, shown);
    default:
        // Version 1 knows no keywords: these belong after a [Version] line.
        refuse(TouchstoneProblem::MisplacedKeyword, m_line, {}, shown);
    }
}

void TouchstoneGrammar::readVersion(std::string_view arguments)
{
    const std::string_view shown = shownName(Keyword::Version);
    if (countTokens(arguments) != 1)
        refuse(TouchstoneProblem::BadKeywordValue, m_line, arguments, shown);
    if (arguments == "2.0")
        m_result.version = TouchstoneVersion::V2_0;
    else if (arguments == "2.1")
        m_result.version = TouchstoneVersion::V2_1;
    else
        refuse(TouchstoneProblem::UnsupportedVersion, m_line, arguments, shown);
}

void TouchstoneGrammar::readHeaderKeyword(Keyword keyword, std::string_view arguments)
{
    const std::string_view shown = shownName(keyword);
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
        once(m_header.ports.has_value());
        const auto ports = ParseTouchstoneCount(single());
        if (!ports)
            refuse(TouchstoneProblem::BadKeywordValue, m_line, arguments, shown);
        if (*ports != 2)
            refuseCount(TouchstoneProblem::NotTwoPort, m_line, 2, *ports, shown);
        m_header.ports = ports;
        return;
    }
    case Keyword::TwoPortDataOrder: {
        once(m_header.order12First.has_value());
        const std::string_view order = single();
        if (EqualsIgnoringCase(order, "12_21"))
            m_header.order12First = true;
        else if (EqualsIgnoringCase(order, "21_12"))
            m_header.order12First = false;
        else
            refuse(TouchstoneProblem::BadKeywordValue, m_line, order, shown);
        return;
    }
    case Keyword::NumberOfFrequencies:
        once(m_header.frequencies.has_value());
        m_header.frequencies = positiveCount();
        return;
    case Keyword::NumberOfNoiseFrequencies:
        once(m_header.noiseFrequencies.has_value());
        m_header.noiseFrequencies = positiveCount();
        return;
    case Keyword::Reference:
        // How many values it takes, and so where it ends, depends on the ports.
        once(m_header.referenceSeen || !m_header.ports);
        m_header.referenceSeen = true;
        m_header.referenceLine = m_line;
        readReferenceValues(arguments);
        return;
    case Keyword::MatrixFormat: {
        once(m_header.matrix.has_value());
        const std::string_view format = single();
        if (EqualsIgnoringCase(format, "full"))
            m_header.matrix = Matrix::Full;
        else if (EqualsIgnoringCase(format, "upper"))
            m_header.matrix = Matrix::Upper;
        else if (EqualsIgnoringCase(format, "lower"))
            m_header.matrix = Matrix::Lower;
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
        m_result.referenceOhm =
            m_header.referenceSeen ? m_header.keywordReference : m_header.optionReference;
        m_section = Section::NetworkData;
        return;
    case Keyword::BeginInformation:
        m_inInformation = true;
        return;
    case Keyword::End:
        refuse(TouchstoneProblem::MissingKeyword, m_line, {}, shownName(Keyword::NetworkData));
    default:
        refuse(TouchstoneProblem::MisplacedKeyword, m_line, {}, shown);
    }
}

void TouchstoneGrammar::readReferenceValues(std::string_view numbers)
{
    const std::string_view shown = shownName(Keyword::Reference);
    const std::size_t count = countTokens(numbers);
    if (m_header.referenceCount + count > m_header.keywordReference.size())
        refuseCount(TouchstoneProblem::ValueExtra, m_header.referenceLine,
                    m_header.keywordReference.size(), m_header.referenceCount + count, shown);
    std::size_t pos = 0;
    for (std::string_view token = nextToken(numbers, pos); !token.empty();
         token = nextToken(numbers, pos)) {
        const auto value = ParseTouchstoneNumber(token);
        if (!value || !(*value > 0.0))
            refuse(TouchstoneProblem::BadReference, m_line, token, shown);
        m_header.keywordReference[m_header.referenceCount++] = *value;
    }
}

void TouchstoneGrammar::readOptionLine(std::string_view words)
{
    checkNoPendingReference();
    if (m_header.optionLineSeen)
        return; // only the first one counts
    // The rows already read would have been read with other options.
    if (m_dataStarted || m_section == Section::NetworkData || m_section == Section::NoiseData)
        refuse(TouchstoneProblem::MisplacedKeyword, m_line, {}, kOptionLine);
    m_header.optionLineSeen = true;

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
        m_header.optionReference = {*r, *r};
        // Version 1.1 gives one per port; version 2 only through [Reference].
        std::size_t after = pos;
        const std::string_view second = nextToken(words, after);
        if (m_section == Section::Version1 && !second.empty() && StartsNumber(second.front())) {
            pos = after;
            const auto r2 = ParseTouchstoneNumber(second);
            if (!r2 || !(*r2 > 0.0))
                refuse(TouchstoneProblem::BadReference, m_line, second);
            m_header.optionReference[1] = *r2;
        }
    }
    if (m_section == Section::Version1)
        m_result.referenceOhm = m_header.optionReference;
}

void TouchstoneGrammar::readDataLine(std::string_view line)
{
    if (m_section == Section::Header) {
        if (m_header.referenceSeen && m_header.referenceCount < m_header.keywordReference.size()) {
            readReferenceValues(line);
            return;
        }
        refuse(TouchstoneProblem::MissingKeyword, m_line, {}, shownName(Keyword::NetworkData));
    }
    // The line's words, split once: no line gets past the checks below, or
    // startRecord's, with more than a record's numbers.
    std::array<std::string_view, kMostNumbers> words{};
    std::size_t count = 0;
    std::size_t pos = 0;
    for (std::string_view word = nextToken(line, pos); !word.empty(); word = nextToken(line, pos)) {
        if (count < words.size())
            words[count] = word;
        ++count;
    }
    if (m_record.count > 0 && m_record.count + count > m_record.needed) {
        // This line cannot end the record. If it could begin one, the record
        // before it is the short one, or the first noise row when this is
        // the next.
        if (m_record.mayStartNoise && count == kTouchstoneNoiseRowNumbers) {
            startNoiseWithRecord();
        } else {
            if (count <= m_record.needed)
                refuseCount(TouchstoneProblem::ValueMissing, m_record.line, m_record.needed,
                            m_record.count);
            refuseCount(TouchstoneProblem::ValueExtra, m_record.line, m_record.needed,
                        m_record.count + count);
        }
    }
    if (m_record.count > 0)
        m_record.mayStartNoise = false; // a wrapped network row
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view token = words[std::min(i, words.size() - 1)];
        const std::optional<double> value = ParseTouchstoneNumber(token);
        if (m_record.count == 0)
            startRecord(token, value, count);
        addNumber(token, value);
        if (m_record.count == m_record.needed)
            completeRecord();
    }
}

void TouchstoneGrammar::startRecord(std::string_view first, std::optional<double> frequency,
                                    std::size_t numbersOnLine)
{
    m_dataStarted = true;
    m_record.line = m_line;
    if (!frequency || *frequency < 0.0)
        refuse(TouchstoneProblem::NotANumber, m_line, first);
    m_record.mayStartNoise = false;
    if (m_section == Section::Version1) {
        // Version 1 marks noise parameters only by going back in frequency.
        // A row at the same frequency may repeat the last network row, or
        // be the first noise row: which, the lines after it tell.
        if (!m_inVersion1Noise && m_haveLastFrequency && *frequency < m_lastFrequency)
            m_inVersion1Noise = true;
        m_record.isNoise = m_inVersion1Noise;
        m_record.mayStartNoise = !m_inVersion1Noise && m_haveLastFrequency &&
                                 *frequency == m_lastFrequency &&
                                 numbersOnLine == kTouchstoneNoiseRowNumbers;
    } else {
        m_record.isNoise = m_section == Section::NoiseData;
    }
    if (m_record.isNoise)
        m_record.needed = kTouchstoneNoiseRowNumbers;
    else
        m_record.needed = m_header.matrix.value_or(Matrix::Full) == Matrix::Full ? 9 : 7;
    if (numbersOnLine > m_record.needed)
        refuseCount(TouchstoneProblem::ValueExtra, m_line, m_record.needed, numbersOnLine);
}

void TouchstoneGrammar::addNumber(std::string_view token, std::optional<double> value)
{
    if (!value)
        refuse(TouchstoneProblem::NotANumber, m_line, token);
    m_record.tokens[m_record.count] = token;
    m_record.tokenLines[m_record.count] = m_line;
    m_record.numbers[m_record.count] = *value;
    ++m_record.count;
}

void TouchstoneGrammar::completeRecord()
{
    m_record.count = 0;
    if (m_section == Section::NetworkData || m_section == Section::NoiseData) {
        ++m_rows;
        const std::uint64_t expected =
            m_section == Section::NetworkData ? *m_header.frequencies : *m_header.noiseFrequencies;
        if (m_rows > expected && m_firstExtraRowLine == 0)
            m_firstExtraRowLine = m_record.line;
    }
    if (m_record.isNoise)
        completeNoiseRecord();
    else
        completeNetworkRecord();
}

// The record open since the line before holds a noise row's numbers, and no
// line continues it as a network row: it is the first noise row.
void TouchstoneGrammar::startNoiseWithRecord()
{
    m_inVersion1Noise = true;
    m_record.isNoise = true;
    m_record.needed = kTouchstoneNoiseRowNumbers;
    m_record.mayStartNoise = false;
    completeRecord();
}

// A row of the noise data: the frequency (above the noise row before),
// NFmin in dB, |Γopt| and its angle in degrees, and Rn (normalized to the
// reference in version 1, in ohm in version 2).
void TouchstoneGrammar::completeNoiseRecord()
{
    const auto& numbers = m_record.numbers;
    const auto refuseNumber = [&](TouchstoneProblem problem, std::size_t at) {
        refuse(problem, m_record.tokenLines[at], m_record.tokens[at]);
    };
    const double frequency = numbers[0];
    if (!m_result.noise.empty() && !(frequency > m_lastNoiseFrequency))
        refuseNumber(TouchstoneProblem::FrequencyNotIncreasing, 0);
    TouchstoneNoisePoint point;
    point.frequencyHz = frequency * m_result.frequencyUnitHz;
    if (!std::isfinite(point.frequencyHz))
        refuseNumber(TouchstoneProblem::NotANumber, 0);
    if (numbers[1] < 0.0)
        refuseNumber(TouchstoneProblem::BadNoiseFigure, 1);
    if (!(numbers[2] >= 0.0 && numbers[2] < 1.0))
        refuseNumber(TouchstoneProblem::BadNoiseReflection, 2);
    if (numbers[4] < 0.0)
        refuseNumber(TouchstoneProblem::BadNoiseResistance, 4);
    point.parameters.nfMinDb = numbers[1];
    point.parameters.gammaOpt = PolarDegrees(numbers[2], numbers[3]);
    point.parameters.rnOhm =
        m_section == Section::Version1 ? numbers[4] * m_result.referenceOhm[0] : numbers[4];
    if (!std::isfinite(point.parameters.rnOhm))
        refuseNumber(TouchstoneProblem::NotANumber, 4);
    m_result.noise.push_back(point);
    m_lastNoiseFrequency = frequency;
}

void TouchstoneGrammar::completeNetworkRecord()
{
    const double frequency = m_record.numbers[0];
    if (m_section == Section::NetworkData && m_haveLastFrequency && !(frequency > m_lastFrequency))
        refuse(TouchstoneProblem::FrequencyNotIncreasing, m_record.line, m_record.tokens[0]);
    const TouchstoneRowFormat format = rowFormat();
    const TouchstonePoint point = PointOfRow(format, m_record.numbers.data());
    if (!std::isfinite(point.frequencyHz))
        refuse(TouchstoneProblem::NotANumber, m_record.line, m_record.tokens[0]);
    for (std::size_t k = 0; k < 4; ++k) {
        if (!IsFinite(point.values[k])) {
            const std::size_t at = 1 + 2 * format.from[k];
            refuse(TouchstoneProblem::NotANumber, m_record.tokenLines[at], m_record.tokens[at]);
        }
    }
    for (std::size_t i = 1; i < m_record.needed; ++i)
        m_result.significantDigits =
            std::max(m_result.significantDigits, CountSignificantDigits(m_record.tokens[i]));
    m_points.push(point);
    m_lastFrequency = frequency;
    m_haveLastFrequency = true;
}

void TouchstoneGrammar::endNetworkData(std::int64_t line)
{
    if (m_record.count > 0)
        refuseCount(TouchstoneProblem::ValueMissing, m_record.line, m_record.needed,
                    m_record.count);
    if (m_rows != *m_header.frequencies)
        refuseCount(TouchstoneProblem::FrequencyCountMismatch,
                    m_firstExtraRowLine != 0 ? m_firstExtraRowLine : line, *m_header.frequencies,
                    m_rows, shownName(Keyword::NumberOfFrequencies));
    m_rows = 0;
    m_firstExtraRowLine = 0;
}

void TouchstoneGrammar::endNoiseData(std::int64_t line)
{
    if (m_record.count > 0)
        refuseCount(TouchstoneProblem::ValueMissing, m_record.line, m_record.needed,
                    m_record.count);
    if (m_rows == 0)
        refuseCount(TouchstoneProblem::EmptyNoiseData, m_noiseDataLine, *m_header.noiseFrequencies,
                    0, shownName(Keyword::NoiseData));
    if (m_rows != *m_header.noiseFrequencies)
        refuseCount(TouchstoneProblem::FrequencyCountMismatch,
                    m_firstExtraRowLine != 0 ? m_firstExtraRowLine : line,
                    *m_header.noiseFrequencies, m_rows,
                    shownName(Keyword::NumberOfNoiseFrequencies));
}

TouchstoneTwoPort TouchstoneGrammar::finish()
{
    if (m_inInformation)
        refuse(TouchstoneProblem::MissingKeyword, m_line, {}, shownName(Keyword::EndInformation));
    checkNoPendingReference();
    switch (m_section) {
    case Section::Start:
        checkExtension();
        refuse(TouchstoneProblem::Empty, 0);
    case Section::Version1:
        if (m_record.count > 0 && m_record.mayStartNoise)
            startNoiseWithRecord();
        if (m_record.count > 0)
            refuseCount(TouchstoneProblem::ValueMissing, m_record.line, m_record.needed,
                        m_record.count);
        if (m_points.size() == 0)
            refuse(TouchstoneProblem::Empty, 0);
        break;
    case Section::Header:
        checkHeaderComplete(m_line);
        refuse(TouchstoneProblem::MissingKeyword, m_line, {}, shownName(Keyword::NetworkData));
    case Section::NetworkData:
        endNetworkData(m_line);
        refuse(TouchstoneProblem::MissingEnd, m_line);
    case Section::NoiseData:
        endNoiseData(m_line);
        refuse(TouchstoneProblem::MissingEnd, m_line);
    case Section::Ended:
        break;
    }
    return std::move(m_result);
}

void TouchstoneGrammar::checkExtension() const
{
    const auto ports = PortsOfExtension(m_fileName);
    if (ports && *ports != 2)
        refuseCount(TouchstoneProblem::NotTwoPort, 0, 2, *ports);
}

void TouchstoneGrammar::checkHeaderComplete(std::int64_t line) const
{
    if (!m_header.ports)
        refuse(TouchstoneProblem::MissingKeyword, line, {}, shownName(Keyword::NumberOfPorts));
    if (!m_header.order12First)
        refuse(TouchstoneProblem::MissingDataOrder, line, {}, shownName(Keyword::TwoPortDataOrder));
    if (!m_header.frequencies)
        refuse(TouchstoneProblem::MissingKeyword, line, {},
               shownName(Keyword::NumberOfFrequencies));
}

// [Reference] takes one value per port, on its line or the next ones; no
// keyword or option line may come before the last.
void TouchstoneGrammar::checkNoPendingReference() const
{
    if (m_header.referenceSeen && m_header.referenceCount < m_header.keywordReference.size())
        refuseCount(TouchstoneProblem::ValueMissing, m_header.referenceLine,
                    m_header.keywordReference.size(), m_header.referenceCount,
                    shownName(Keyword::Reference));
}
