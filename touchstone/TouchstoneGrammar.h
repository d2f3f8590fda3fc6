// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TouchstoneFile.h"
#include "TouchstonePointStore.h"
#include "TouchstoneRows.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The grammar of a two-port file, read one line at a time and in file
// order: the option line, the keywords, the records (a frequency and its
// pairs) and the noise data. A record may wrap over lines, but a line never
// holds the end of one record and the start of the next: that is how a
// wrapped row is told from one with a number missing or one too many.
//
// Rows that others read alone (ReadPlainRows) it takes whole where it would
// have read them the same way itself (canTake, then take).
class TouchstoneGrammar
{
public:
    // fileName is used only for its extension. The network data's points go
    // to points.
    TouchstoneGrammar(std::string_view fileName, TouchstonePointStore& points);

    // The next line, without its line break.
    void readLine(std::string_view line);
    // After [End]: the rest of the text is not read.
    bool ended() const { return m_section == Section::Ended; }

    // Between the header and the noise data, with no record open: where
    // whole rows and blank lines are all read the same way every time, in
    // rowFormat.
    bool rowsReadAlone() const;
    TouchstoneRowFormat rowFormat() const;
    // Whether rows read alone in this format are what this grammar would
    // read next; take then counts their lines as read here (their points
    // are in the store already).
    bool canTake(const TouchstonePlainRows& rows, const TouchstoneRowFormat& format) const;
    void take(const TouchstonePlainRows& rows);

    // After the last line: the two-port, its points left in the store.
    TouchstoneTwoPort finish();

private:
    enum class Section : std::uint8_t {
        Start,       // nothing but comments and blanks so far
        Version1,    // no [Version]: option line and rows
        Header,      // after [Version], before [Network Data]
        NetworkData, // after [Network Data]
        NoiseData,   // after [Noise Data]
        Ended,       // after [End]: the rest is not read
    };
    enum class Keyword : std::uint8_t {
        Version,
        NumberOfPorts,
        TwoPortDataOrder,
        NumberOfFrequencies,
        NumberOfNoiseFrequencies,
        Reference,
        MatrixFormat,
        MixedModeOrder,
        NetworkData,
        NoiseData,
        End,
        BeginInformation,
        EndInformation,
        Unknown,
    };
    enum class Matrix : std::uint8_t { Full, Upper, Lower };

    static constexpr std::size_t kMostNumbers = 9; // a frequency and four pairs
    static_assert(kTouchstoneNoiseRowNumbers <= kMostNumbers);

    // What the version 2 keywords and the option line said.
    struct Header
    {
        std::optional<std::uint64_t> ports;
        std::optional<bool> order12First; // [Two-Port Data Order] 12_21
        std::optional<std::uint64_t> frequencies;
        std::optional<std::uint64_t> noiseFrequencies;
        std::optional<Matrix> matrix;
        bool referenceSeen = false;
        std::int64_t referenceLine = 0;
        std::size_t referenceCount = 0;
        std::array<double, 2> keywordReference{};
        std::array<double, 2> optionReference{50.0, 50.0};
        bool optionLineSeen = false;
    };

    // The record being read: its numbers so far, their words and lines.
    struct Record
    {
        std::int64_t line = 0;
        std::size_t count = 0;
        std::size_t needed = 0;
        bool isNoise = false;
        // Version 1: its one line so far holds a noise row's numbers at the
        // last network row's frequency.
        bool mayStartNoise = false;
        std::array<std::string_view, kMostNumbers> tokens{};
        std::array<std::int64_t, kMostNumbers> tokenLines{};
        std::array<double, kMostNumbers> numbers{};
    };

    static std::string_view shownName(Keyword keyword);
    // Whether the written name is the keyword's: any case, runs of blanks as one.
    static bool names(std::string_view written, Keyword keyword);

    void enterFirstSection(std::string_view line);
    void readKeywordLine(std::string_view line);
    void readVersion(std::string_view arguments);
    void readHeaderKeyword(Keyword keyword, std::string_view arguments);
    void readOptionLine(std::string_view words);
    void readReferenceValues(std::string_view numbers);
    void readDataLine(std::string_view line);
    // A record from its first word, the frequency as read from it.
    void startRecord(std::string_view first, std::optional<double> frequency,
                     std::size_t numbersOnLine);
    // The next word and its number, if it is one.
    void addNumber(std::string_view token, std::optional<double> value);
    void completeRecord();
    void completeNetworkRecord();
    void startNoiseWithRecord();
    void completeNoiseRecord();
    void endNetworkData(std::int64_t line);
    void endNoiseData(std::int64_t line);
    void checkExtension() const;
    void checkHeaderComplete(std::int64_t line) const;
    void checkNoPendingReference() const;

    std::string_view m_fileName;
    TouchstonePointStore& m_points;
    TouchstoneTwoPort m_result;
    std::int64_t m_line = 0;
    Section m_section = Section::Start;
    bool m_inInformation = false;
    bool m_dataStarted = false;
    Header m_header;
    Record m_record;

    bool m_inVersion1Noise = false;
    bool m_haveLastFrequency = false;
    double m_lastFrequency = 0.0;
    double m_lastNoiseFrequency = 0.0;
    std::int64_t m_noiseDataLine = 0;     // of [Noise Data]
    std::uint64_t m_rows = 0;             // of the section being read
    std::int64_t m_firstExtraRowLine = 0; // the first row past the count given
};
