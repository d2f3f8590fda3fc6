// SPDX-License-Identifier: GPL-3.0-or-later
#include "TouchstoneFile.h"

#include "TouchstoneMemory.h"
#include "TouchstoneParser.h"

#include <fcntl.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>

namespace {

// What reading takes besides the text and the points: the words an error
// quotes (64 bytes at most), the parser and the lists of its pieces (at
// most TouchstoneParser::kMostPieces, a few words each).
constexpr std::uint64_t kFixedBytes = 1 << 20;

// Read in pieces, on all cores, so that a cancel is heard while the disk
// works and the text's pages are first written by many threads at once.
constexpr std::size_t kReadPiece = 1 << 20;

class FileDescriptor
{
public:
    explicit FileDescriptor(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }

private:
    int m_fd;
};

[[noreturn]] void cannotOpen()
{
    throw TouchstoneError(TouchstoneProblem::CannotOpen, 0);
}

// The bytes read of count at offset: fewer only at the file's end; nothing
// when the file cannot be read.
std::optional<std::size_t> readAt(int fd, char* into, std::size_t count, std::uint64_t offset)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t read =
            ::pread(fd, into + done, count - done, static_cast<off_t>(offset + done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        done += static_cast<std::size_t>(read);
    }
    return done;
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

    const FileDescriptor descriptor(path);
    if (descriptor.get() < 0)
        cannotOpen();
    // The text with its terminating zero, not zeroed first: the file's bytes
    // are all it will hold.
    const auto bytes = static_cast<std::size_t>(size);
    const std::unique_ptr<char[]> text(new char[bytes + 1]);
    text[bytes] = '\0';
    AdviseHugePages(text.get(), bytes);
    std::atomic<bool> failed{false};
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, (bytes + kReadPiece - 1) / kReadPiece, 1),
                      [&](const tbb::blocked_range<std::size_t>& pieces) {
                          for (std::size_t k = pieces.begin(); k != pieces.end(); ++k) {
                              if (progress.cancelRequested != nullptr &&
                                  progress.cancelRequested->load(std::memory_order_relaxed))
                                  throw TouchstoneReadCancelled{};
                              const std::size_t at = k * kReadPiece;
                              const std::size_t count = std::min(kReadPiece, bytes - at);
                              if (readAt(descriptor.get(), text.get() + at, count, at) != count)
                                  failed.store(true, std::memory_order_relaxed);
                          }
                      });
    // A file that changed size while it was read is being written: what was
    // read is no file's whole text, and more would exceed the bound.
    char more = 0;
    if (failed.load() || readAt(descriptor.get(), &more, 1, bytes) != std::size_t{0})
        cannotOpen();
    return ParseTouchstone(std::string_view(text.get(), bytes), path, progress);
}
