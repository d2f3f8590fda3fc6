// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TouchstoneFile.h"
#include "TouchstoneRows.h"

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Reads the text of a two-port file line by line. A record (a frequency
// and its pairs) may wrap over lines, but a line never holds the end of
// one record and the start of the next: that is how a wrapped row is told
// from one with a number missing or one too many.
//
// A large text is cut at line starts into pieces, and all cores read the
// rows of network data in them (ReadPlainRows) while this reader joins the
// pieces in file order: where a piece's rows follow from what came before
// (the header read, no record open, no information block, no noise data,
// the frequency going on as the parser's would), it takes them whole;
// everything else (the header, keywords, wrapped rows, noise data, any line
// that is refused) it reads line by line, as it reads a small text. So the
// result, and the first fault in file order with its line, are the same
// however the text is cut and however many threads there are.
class TouchstoneParser
{
public:
    TouchstoneParser(std::string_view text, std::string_view fileName,
                     TouchstoneReadProgress progress);
    // Cut where the tests choose: each cut moves on to the line start at or
    // after it. No cuts: one piece, read line by line on this thread.
    TouchstoneParser(std::string_view text, std::string_view fileName,
                     TouchstoneReadProgress progress, std::vector<std::size_t> cuts);

    TouchstoneTwoPort parse();

    // The fewest bytes a row of network data takes with the line break
    // before the next: seven one-digit numbers and their blanks (the
    // symmetric matrices). No text holds more rows than its size + 1 over
    // this, and the points are reserved once for at most that many.
    static constexpr std::size_t kShortestRecordBytes = 14;

    // The pieces a text is cut into when nobody chooses: the first holds the
    // header and is read before the others start. Larger pieces beyond
    // kMostPieces, so that their lists stay within the bound's fixed bytes.
    static constexpr std::size_t kFirstPieceBytes = 64 * 1024;
    static constexpr std::size_t kPieceBytes = 256 * 1024;
    static constexpr std::size_t kMostPieces = 4096;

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

    void checkText(const std::vector<std::size_t>& starts);
    void reportProgress(std::size_t offset);
    void readLines(std::size_t pos, std::size_t end);
    void readPieces(const std::vector<std::size_t>& starts, std::size_t first);
    void joinPiece(std::size_t begin, std::size_t end, const TouchstonePlainRows& rows,
                   const TouchstoneRowFormat& format, std::size_t slot);
    bool rowsReadAlone() const;
    bool canTake(const TouchstonePlainRows& rows, const TouchstoneRowFormat& format) const;
    TouchstoneRowFormat rowFormat() const;
    void storePoint(const TouchstonePoint& point);
    void readLine(std::string_view line);
    void enterFirstSection(std::string_view line);
    void readKeywordLine(std::string_view line);
    void readVersion(std::string_view arguments);
    void readHeaderKeyword(Keyword keyword, std::string_view arguments);
    void readOptionLine(std::string_view words);
    void readReferenceValues(std::string_view numbers);
    void readDataLine(std::string_view line);
    void startRecord(std::string_view first, std::size_t numbersOnLine);
    void addNumber(std::string_view token);
    void completeRecord();
    void completeNetworkRecord();
    void endNetworkData(std::int64_t line);
    void endNoiseData(std::int64_t line);
    void finish();
    void checkExtension() const;
    void checkHeaderComplete(std::int64_t line) const;
    void checkNoPendingReference() const;

    std::string_view m_text;
    std::string_view m_fileName;
    TouchstoneReadProgress m_progress;
    std::optional<std::vector<std::size_t>> m_cuts;
    std::size_t m_begin = 0; // after a byte order mark
    std::size_t m_nextReport = 0;
    std::size_t m_mostRecords = 0;
    std::vector<std::size_t> m_rowStarts; // of each piece
    // The points are reserved once; the first m_pointCount are read. While
    // the pieces run, they and the join write through m_piecePoints, and
    // while a piece is joined the next one writes its rows from
    // m_pointLimit on.
    std::size_t m_pointCount = 0;
    TouchstonePoint* m_piecePoints = nullptr;
    std::size_t m_pointLimit = 0;
    std::int64_t m_line = 0;
    TouchstoneTwoPort m_result;
    Section m_section = Section::Start;
    bool m_inInformation = false;
    bool m_optionLineSeen = false;
    bool m_dataStarted = false;

    // Version 2 keywords seen so far.
    std::optional<std::uint64_t> m_ports;
    std::optional<bool> m_order12First; // [Two-Port Data Order] 12_21
    std::optional<std::uint64_t> m_frequencies;
    std::optional<std::uint64_t> m_noiseFrequencies;
    std::optional<Matrix> m_matrix;
    bool m_referenceSeen = false;
    std::int64_t m_referenceLine = 0;
    std::size_t m_referenceCount = 0;
    std::array<double, 2> m_keywordReference{};
    std::array<double, 2> m_optionReference{50.0, 50.0};

    // The record being read.
    std::int64_t m_recordLine = 0;
    std::size_t m_recordCount = 0;
    std::size_t m_recordNeeded = 0;
    bool m_recordIsNoise = false;
    std::array<std::string_view, kMostNumbers> m_tokens{};
    std::array<std::int64_t, kMostNumbers> m_tokenLines{};
    std::array<double, kMostNumbers> m_numbers{};

    bool m_inVersion1Noise = false;
    bool m_haveLastFrequency = false;
    double m_lastFrequency = 0.0;
    std::uint64_t m_rows = 0;             // of the section being read
    std::int64_t m_firstExtraRowLine = 0; // the first row past the count given
};
