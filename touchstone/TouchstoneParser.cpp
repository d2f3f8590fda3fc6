// SPDX-License-Identifier: GPL-3.0-or-later
#include "TouchstoneParser.h"

#include "TouchstonePieces.h"

#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

// How often the watcher hears of the progress and may stop the read.
constexpr std::size_t kReportEvery = 64 * 1024;

[[noreturn]] void refuseNotText(std::int64_t line)
{
    throw TouchstoneError(TouchstoneProblem::NotText, line);
}

} // namespace

TouchstoneParser::TouchstoneParser(std::string_view text, std::string_view fileName,
                                   TouchstoneReadProgress progress)
    : m_text(text), m_progress(progress), m_nextReport(kReportEvery), m_grammar(fileName, m_points)
{
}

TouchstoneParser::TouchstoneParser(std::string_view text, std::string_view fileName,
                                   TouchstoneReadProgress progress, std::vector<std::size_t> cuts)
    : m_text(text), m_progress(progress), m_cuts(std::move(cuts)), m_nextReport(kReportEvery),
      m_grammar(fileName, m_points)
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
        refuseNotText(1); // UTF-16

    const std::size_t pieceBytes = std::max(kPieceBytes, (size - m_begin) / kMostPieces + 1);
    const std::vector<std::size_t> starts = PieceStarts(
        m_text, m_begin, m_cuts ? *m_cuts : EvenCuts(m_begin, size, kFirstPieceBytes, pieceBytes));
    checkText(starts);
    m_points.reserve(m_mostRecords);

    // The header and what follows it up to rows that can be read alone.
    std::size_t piece = 0;
    while (piece < starts.size() && !m_grammar.ended() &&
           !(piece > 0 && m_grammar.rowsReadAlone())) {
        readLines(starts[piece], piece + 1 < starts.size() ? starts[piece + 1] : size);
        ++piece;
    }
    if (piece < starts.size() && !m_grammar.ended())
        readPieces(starts, piece);
    TouchstoneTwoPort result = m_grammar.finish();
    result.points = m_points.release();
    if (m_progress.bytesDone != nullptr)
        m_progress.bytesDone->store(static_cast<std::int64_t>(size), std::memory_order_relaxed);
    return result;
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
        refuseNotText(line);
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
    while (pos < end && !m_grammar.ended()) {
        std::size_t lineEnd = pos;
        while (lineEnd < size && m_text[lineEnd] != '\n' && m_text[lineEnd] != '\r')
            ++lineEnd;
        m_grammar.readLine(m_text.substr(pos, lineEnd - pos));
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
    const std::size_t read = m_points.size();
    std::vector<std::size_t> slots(pieces + 1, read);
    std::size_t rowStarts = 0;
    for (std::size_t k = first; k < pieces; ++k) {
        slots[k] = read + std::min(rowStarts, (starts[k] - starts[first]) / kShortestRecordBytes);
        rowStarts += m_rowStarts[k];
    }
    slots[pieces] = read + std::min(rowStarts, (size - starts[first] + 1) / kShortestRecordBytes);
    if (slots[pieces] > m_points.capacity()) {
        readLines(starts[first], size); // cannot be: the bounds are the same
        return;
    }

    const TouchstoneRowFormat format = m_grammar.rowFormat();
    // The first stage grows the points over the slots of each piece it
    // hands out.
    TouchstonePoint* const piecePoints = m_points.beginPieces();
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
        m_points.growTo(slots[next + 1]);
        return next++;
    };
    const auto readPiece = [&](std::size_t k) {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed))
            throw TouchstoneReadCancelled{};
        return Piece{k, ReadPlainRows(m_text, starts[k], endOf(k), format, piecePoints + slots[k],
                                      slots[k + 1] - slots[k])};
    };
    const auto join = [&](const Piece& piece) {
        const std::size_t k = piece.index;
        m_points.limitTo(slots[k + 1]);
        joinPiece(starts[k], endOf(k), piece.rows, format, slots[k]);
        if (m_grammar.ended())
            ended.store(true, std::memory_order_relaxed);
    };
    const auto concurrency = static_cast<std::size_t>(tbb::this_task_arena::max_concurrency());
    tbb::parallel_pipeline(
        4 * concurrency,
        tbb::make_filter<void, std::size_t>(tbb::filter_mode::serial_in_order, handOut) &
            tbb::make_filter<std::size_t, Piece>(tbb::filter_mode::parallel, readPiece) &
            tbb::make_filter<Piece, void>(tbb::filter_mode::serial_in_order, join));
    m_points.endPieces();
}

// The piece's rows where the grammar can take them as they were read, then
// the rest of the piece line by line.
void TouchstoneParser::joinPiece(std::size_t begin, std::size_t end,
                                 const TouchstonePlainRows& rows, const TouchstoneRowFormat& format,
                                 std::size_t slot)
{
    if (m_grammar.ended())
        return;
    std::size_t pos = begin;
    if (rows.lines > 0 && m_grammar.canTake(rows, format)) {
        m_points.adopt(slot, rows.points);
        m_grammar.take(rows);
        pos = rows.end;
        if (pos >= m_nextReport)
            reportProgress(pos);
    }
    readLines(pos, end);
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
