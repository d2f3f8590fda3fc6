// SPDX-License-Identifier: GPL-3.0-or-later
#include "TouchstoneFile.h"

#include "TouchstoneParser.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

namespace {

// What reading takes besides the text and the points: the stream's buffer,
// the words an error quotes (64 bytes at most), the parser itself.
constexpr std::uint64_t kFixedBytes = 1 << 20;

// Read in pieces, so that a cancel is heard while the disk works.
constexpr std::size_t kReadPiece = 1 << 20;

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void cannotOpen()
{
    throw TouchstoneError(TouchstoneProblem::CannotOpen, 0);
}

} // namespace

TouchstoneTwoPort ParseTouchstone(std::string_view text, std::string_view fileName,
                                  TouchstoneReadProgress progress)
{
    return TouchstoneParser(text, fileName, progress).parse();
}

// The text with its terminating zero, and the points: the parser reserves
// them once for at most size / shortest row + 1, so the vector never grows
// and never holds two buffers at once.
std::uint64_t TouchstoneMemoryBound(std::uint64_t fileBytes)
{
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    constexpr std::uint64_t pointBytes = sizeof(TouchstonePoint);
    if (fileBytes > most - kFixedBytes - 1)
        return most;
    const std::uint64_t room = most - kFixedBytes - 1 - fileBytes;
    const std::uint64_t points = fileBytes / TouchstoneParser::kShortestRecordBytes + 1;
    if (points > room / pointBytes)
        return most;
    return fileBytes + 1 + points * pointBytes + kFixedBytes;
}

TouchstoneTwoPort ReadTouchstoneFile(const std::string& path, std::uint64_t availableBytes,
                                     TouchstoneReadProgress progress)
{
    // A directory, a pipe or a device is no file to read to its end.
    std::error_code error;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file, error))
        cannotOpen();
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        cannotOpen();
    const std::uint64_t bound = TouchstoneMemoryBound(size);
    if (bound > availableBytes) {
        TouchstoneError tooLarge(TouchstoneProblem::TooLarge, 0);
        tooLarge.expected = bound;
        tooLarge.found = availableBytes;
        throw tooLarge;
    }

    const std::unique_ptr<std::FILE, FileCloser> stream(std::fopen(path.c_str(), "rb"));
    if (!stream)
        cannotOpen();
    std::string text(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        if (progress.cancelRequested != nullptr &&
            progress.cancelRequested->load(std::memory_order_relaxed))
            throw TouchstoneReadCancelled{};
        const std::size_t piece = std::min(kReadPiece, text.size() - done);
        const std::size_t read = std::fread(text.data() + done, 1, piece, stream.get());
        done += read;
        if (read < piece)
            break;
    }
    // A file that changed size while it was read is being written: what was
    // read is no file's whole text, and more would exceed the bound.
    if (std::ferror(stream.get()) != 0 || done != text.size() || std::fgetc(stream.get()) != EOF)
        cannotOpen();
    return ParseTouchstone(text, path, progress);
}
