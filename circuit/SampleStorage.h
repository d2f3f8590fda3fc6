// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

// One sample array of the search: doubles in memory of its own, mapped
// without a zero fill. Storage of 2 MiB or more is 2 MiB-aligned and asks
// for transparent huge pages, so the threads that first write it take a
// page fault per 2 MiB instead of one per 4 KiB. Elements not yet written
// hold whatever the storage held before (zeros when it is fresh).
class SampleArray
{
public:
    SampleArray() = default;
    SampleArray(const SampleArray& other);
    SampleArray(SampleArray&& other) noexcept;
    SampleArray& operator=(const SampleArray& other);
    SampleArray& operator=(SampleArray&& other) noexcept;
    ~SampleArray();

    double* data() noexcept { return m_data; }
    const double* data() const noexcept { return m_data; }
    std::size_t size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    double& operator[](std::size_t i) noexcept { return m_data[i]; }
    const double& operator[](std::size_t i) const noexcept { return m_data[i]; }
    double* begin() noexcept { return m_data; }
    double* end() noexcept { return m_data + m_size; }
    const double* begin() const noexcept { return m_data; }
    const double* end() const noexcept { return m_data + m_size; }

    // Bytes of storage held, 0 when none.
    std::size_t heldBytes() const noexcept { return m_bytes; }

    // count elements, their values unspecified. The storage held is kept
    // when it holds count elements and is no larger than storage for
    // count + slack elements would be; otherwise it is given back to the
    // system before new storage is mapped. Throws std::bad_alloc, leaving
    // the array empty and without storage.
    void resize(std::size_t count, std::size_t slack);

    // Whether resize(count, slack) keeps the storage held.
    bool reusableFor(std::size_t count, std::size_t slack) const noexcept;

    // Empty, and the storage given back to the system.
    void release() noexcept;

    // Bytes of the storage for count elements: a multiple of 2 MiB from
    // 2 MiB on, of 4 KiB below.
    static std::uint64_t storageBytes(std::uint64_t count) noexcept;

private:
    double* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_bytes = 0;
};
