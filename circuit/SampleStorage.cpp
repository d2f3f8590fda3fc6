// SPDX-License-Identifier: GPL-3.0-or-later
#include "SampleStorage.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr std::uint64_t kHugePage = std::uint64_t{2} << 20;
constexpr std::uint64_t kPage = 4096;

std::uint64_t roundUp(std::uint64_t bytes, std::uint64_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

// Anonymous memory reads as zeros until written, and munmap gives it back at
// once, whatever its size: the heap might keep a freed block resident.
void* map(std::size_t bytes)
{
    if (bytes < kHugePage) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        return p;
    }
    // Map 2 MiB more than needed and trim both ends to the alignment.
    const std::size_t padded = bytes + kHugePage;
    void* p = mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = roundUp(start, kHugePage);
    const std::size_t head = aligned - start;
    const std::size_t tail = padded - head - bytes;
    if (head != 0)
        munmap(p, head);
    if (tail != 0)
        munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    void* result = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    // Refused where the kernel has no transparent huge pages: normal pages then.
    madvise(result, bytes, MADV_HUGEPAGE);
#endif
    return result;
}

} // namespace

std::uint64_t SampleArray::storageBytes(std::uint64_t count) noexcept
{
    if (count == 0)
        return 0;
    const std::uint64_t bytes = count * sizeof(double);
    return bytes < kHugePage ? roundUp(bytes, kPage) : roundUp(bytes, kHugePage);
}

SampleArray::SampleArray(const SampleArray& other)
{
    resize(other.m_size, 0);
    if (m_size != 0)
        std::memcpy(m_data, other.m_data, m_size * sizeof(double));
}

SampleArray::SampleArray(SampleArray&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_bytes(std::exchange(other.m_bytes, 0))
{
}

SampleArray& SampleArray::operator=(const SampleArray& other)
{
    if (this != &other) {
        SampleArray copy(other);
        *this = std::move(copy);
    }
    return *this;
}

SampleArray& SampleArray::operator=(SampleArray&& other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

SampleArray::~SampleArray()
{
    release();
}

bool SampleArray::reusableFor(std::size_t count, std::size_t slack) const noexcept
{
    return m_bytes >= storageBytes(count) && m_bytes <= storageBytes(std::uint64_t{count} + slack);
}

void SampleArray::resize(std::size_t count, std::size_t slack)
{
    if (reusableFor(count, slack)) {
        m_size = count;
        return;
    }
    const std::uint64_t needed = storageBytes(count);
    release();
    if (needed == 0)
        return;
    if (needed > SIZE_MAX - kHugePage)
        throw std::bad_alloc();
    m_data = static_cast<double*>(map(static_cast<std::size_t>(needed)));
    m_bytes = static_cast<std::size_t>(needed);
    m_size = count;
}

void SampleArray::release() noexcept
{
    if (m_data != nullptr)
        munmap(m_data, m_bytes);
    m_data = nullptr;
    m_size = 0;
    m_bytes = 0;
}
