// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <string_view>
#include <vector>

// A text cut into pieces that threads read side by side. Each piece begins
// where the parser begins a line (after LF, CRLF or a lone CR), so no line
// and no line break is ever split between two.

// The starts of the pieces of text[begin, size): begin, then the line start
// at or after each cut (cuts in any order; those past the last line start
// fall away). Without cuts, one piece.
std::vector<std::size_t> PieceStarts(std::string_view text, std::size_t begin,
                                     const std::vector<std::size_t>& cuts);

// Cuts for a text of this size, read from begin: a short first piece, which
// holds the header and is read before the others, then pieces of
// pieceBytes.
std::vector<std::size_t> EvenCuts(std::size_t begin, std::size_t size, std::size_t firstBytes,
                                  std::size_t pieceBytes);

// What the bytes of the pieces are, checked on all cores.
struct TouchstoneTextCheck
{
    // The offset of the first byte that no text holds (NUL, the other
    // controls but the blanks and line breaks, DEL), or npos.
    std::size_t firstBadByte = std::string_view::npos;
    // In each piece, the lines whose first byte that is not a blank may
    // begin a number: at most that many rows begin there.
    std::vector<std::size_t> rowStarts;
};

// Throws TouchstoneReadCancelled when cancel is set meanwhile (it may be
// null).
TouchstoneTextCheck CheckPieces(std::string_view text, const std::vector<std::size_t>& starts,
                                const std::atomic<bool>* cancel);
