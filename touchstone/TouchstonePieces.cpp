// SPDX-License-Identifier: GPL-3.0-or-later
#include "TouchstonePieces.h"

#include "TouchstoneFile.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>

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
        std::size_t rows = 0;
        bool lineBegins = true; // every piece begins a line
        std::size_t nextCheck = begin;
        for (std::size_t i = begin; i < end; ++i) {
            if (i >= nextCheck) {
                nextCheck += kCancelEvery;
                if (cancelled(cancel))
                    throw TouchstoneReadCancelled{};
            }
            const auto c = static_cast<unsigned char>(text[i]);
            if (c == '\n' || c == '\r') {
                lineBegins = true;
                continue;
            }
            const bool blank = c == ' ' || c == '\t' || c == '\v' || c == '\f';
            if ((c < 0x20 && !blank) || c == 0x7F) {
                firstBad[k] = i;
                break;
            }
            if (lineBegins && !blank) {
                lineBegins = false;
                if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')
                    ++rows;
            }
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
