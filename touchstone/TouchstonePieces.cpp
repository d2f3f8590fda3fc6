// SPDX-License-Identifier: GPL-3.0-or-later
#include "TouchstonePieces.h"

#include "TouchstoneFile.h"

#include "AsciiChars.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// How often a long piece hears whether to stop.
constexpr std::size_t kCancelEvery = 64 * 1024;

bool isBreak(char c)
{
    return c == '\n' || c == '\r';
}

// Where the parser begins a line: after LF, after CRLF, after a CR alone.
bool isLineStart(std::string_view text, std::size_t i)
{
    return text[i - 1] == '\n' || (text[i - 1] == '\r' && text[i] != '\n');
}

std::size_t lineStartAtOrAfter(std::string_view text, std::size_t i)
{
    if (isLineStart(text, i))
        return i;
    while (i < text.size() && !isBreak(text[i]))
        ++i;
    if (i == text.size())
        return i;
    return i + (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1);
}

bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

} // namespace

std::vector<std::size_t> PieceStarts(std::string_view text, std::size_t begin,
                                     const std::vector<std::size_t>& cuts)
{
    std::vector<std::size_t> starts;
    if (begin >= text.size())
        return starts;
    starts.push_back(begin);
    std::vector<std::size_t> sorted = cuts;
    std::sort(sorted.begin(), sorted.end());
    for (const std::size_t cut : sorted) {
        if (cut <= starts.back())
            continue;
        if (cut >= text.size())
            break;
        const std::size_t start = lineStartAtOrAfter(text, cut);
        if (start >= text.size())
            break;
        if (start > starts.back())
            starts.push_back(start);
    }
    return starts;
}

std::vector<std::size_t> EvenCuts(std::size_t begin, std::size_t size, std::size_t firstBytes,
                                  std::size_t pieceBytes)
{
    std::vector<std::size_t> cuts;
    for (std::size_t at = begin + firstBytes; at < size; at += pieceBytes)
        cuts.push_back(at);
    return cuts;
}

TouchstoneTextCheck CheckPieces(std::string_view text, const std::vector<std::size_t>& starts,
                                const std::atomic<bool>* cancel)
{
    TouchstoneTextCheck check;
    check.rowStarts.assign(starts.size(), 0);
    std::vector<std::size_t> firstBad(starts.size(), std::string_view::npos);
    const auto checkPiece = [&](std::size_t k) {
        const std::size_t begin = starts[k];
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : text.size();
        const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
        // The bytes first, a block at a time and without branches, in byte
        // lanes, so that the compiler checks many at once; the first bad one
        // is then looked for in its block alone. A CR that is not followed by
        // LF ends a line the way LF does not tell.
        bool loneCarriageReturn = end > begin && bytes[end - 1] == '\r';
        const auto badByte = [](std::uint8_t c) {
            // Controls but the blanks and line breaks (9 to 13), and DEL.
            return static_cast<std::uint8_t>(
                static_cast<std::uint8_t>((c < 0x20) & (static_cast<std::uint8_t>(c - 9) > 4)) |
                static_cast<std::uint8_t>(c == 0x7F));
        };
        for (std::size_t block = begin; block < end; block += kCancelEvery) {
            if (cancelled(cancel))
                throw TouchstoneReadCancelled{};
            const std::size_t blockEnd = std::min(end, block + kCancelEvery);
            // Every byte with the one after it, but the piece's last.
            const std::size_t pairsEnd = std::min(blockEnd, end - 1);
            std::uint8_t bad = 0;
            std::uint8_t lone = 0;
            for (std::size_t i = block; i < pairsEnd; ++i) {
                bad |= badByte(bytes[i]);
                lone |= static_cast<std::uint8_t>((bytes[i] == '\r') & (bytes[i + 1] != '\n'));
            }
            if (pairsEnd < blockEnd)
                bad |= badByte(bytes[end - 1]);
            loneCarriageReturn = loneCarriageReturn || lone != 0;
            if (bad != 0) {
                for (std::size_t i = block; i < blockEnd; ++i) {
                    const unsigned c = bytes[i];
                    if ((c < 0x20 && c - 9 > 4) || c == 0x7F) {
                        firstBad[k] = i;
                        return;
                    }
                }
            }
        }
        // Then the lines, from line break to line break: where none is a CR
        // alone, LF ends every line (CRLF's CR ends none of them).
        std::size_t rows = 0;
        std::size_t i = begin;
        while (i < end) {
            while (i < end && IsBlank(text[i]))
                ++i;
            if (i == end)
                break;
            if (StartsNumber(text[i]))
                ++rows;
            if (loneCarriageReturn) {
                while (i < end && !isBreak(text[i]))
                    ++i;
                if (i < end && text[i] == '\r' && i + 1 < end && text[i + 1] == '\n')
                    ++i;
            } else {
                const void* const lineFeed = std::memchr(text.data() + i, '\n', end - i);
                i = lineFeed == nullptr ? end
                                        : static_cast<std::size_t>(
                                              static_cast<const char*>(lineFeed) - text.data());
            }
            ++i; // past the line break
        }
        check.rowStarts[k] = rows;
    };
    if (starts.size() == 1) {
        checkPiece(0); // a small text: no threads to wake
    } else {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, starts.size(), 1),
                          [&](const tbb::blocked_range<std::size_t>& range) {
                              for (std::size_t k = range.begin(); k != range.end(); ++k)
                                  checkPiece(k);
                          });
    }
    const auto bad = std::find_if(firstBad.begin(), firstBad.end(),
                                  [](std::size_t i) { return i != std::string_view::npos; });
    if (bad != firstBad.end())
        check.firstBadByte = *bad;
    return check;
}
