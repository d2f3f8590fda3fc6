// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TouchstoneFile.h"
#include "TouchstoneGrammar.h"
#include "TouchstonePointStore.h"
#include "TouchstoneRows.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Reads the text of a two-port file: splits it into lines for the grammar
// (TouchstoneGrammar), which reads them one by one in file order.
//
// A large text is cut at line starts into pieces, and all cores read the
// rows of network data in them (ReadPlainRows) while this reader joins the
// pieces in file order: where the grammar can take a piece's rows as they
// were read, it takes them whole; the rest of the piece (keywords, wrapped
// rows, noise data, any line that is refused) goes to the grammar line by
// line, as a small text does. So the result, and the first fault in file
// order with its line, are the same however the text is cut and however
// many threads there are.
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
    void checkText(const std::vector<std::size_t>& starts);
    void reportProgress(std::size_t offset);
    void readLines(std::size_t pos, std::size_t end);
    void readPieces(const std::vector<std::size_t>& starts, std::size_t first);
    void joinPiece(std::size_t begin, std::size_t end, const TouchstonePlainRows& rows,
                   const TouchstoneRowFormat& format, std::size_t slot);

    std::string_view m_text;
    TouchstoneReadProgress m_progress;
    std::optional<std::vector<std::size_t>> m_cuts;
    std::size_t m_begin = 0; // after a byte order mark
    std::size_t m_nextReport = 0;
    std::size_t m_mostRecords = 0;
    std::vector<std::size_t> m_rowStarts; // of each piece
    TouchstonePointStore m_points;
    TouchstoneGrammar m_grammar;
};
