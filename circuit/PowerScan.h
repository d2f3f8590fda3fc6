// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SweepDecimation.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The scan of the powers: the last of their largest values and, for a plot,
// the extremes of each of `columns` columns (DecimateSweep's), over samples
// cut into chunks that may be scanned on different threads, each in its
// own order. Every chunk keeps what it found in pieces of its own, one a
// column it touches; finish() folds them in sample order, so the result is
// that of one pass over all the samples, for any chunks.
class PowerScan
{
public:
    // Samples 0 .. samples - 1 in chunks starts[c] .. starts[c + 1] - 1;
    // starts runs from 0 up to samples. columns < 1: the maximum only.
    PowerScan(std::int64_t samples, int columns, std::vector<std::int64_t> starts);

    // The scan of one chunk, on one thread. It takes the chunk's powers in
    // sample order and keeps its running extremes to itself until close(),
    // so chunks on other threads share no cache line while they run.
    class Chunk
    {
    public:
        // Samples first .. first + count - 1, whose powers are values[0 ..
        // count - 1]; first is where the previous call ended.
        void add(const double* values, std::int64_t first, std::int64_t count);
        // The same for samples whose smallest and largest powers are known
        // (AccumulateBlockExtremes).
        void add(const double* values, std::int64_t first, std::int64_t count, double low,
                 double high);
        // After the chunk's last sample: its findings into the scan.
        void close();

    private:
        friend class PowerScan;
        void nextColumn();
        SampleExtremes* m_piece = nullptr; // where the current column goes
        SampleExtremes m_current;
        std::int64_t m_column = 0;
        std::int64_t m_columnEnd = 0; // the first sample after the column
        std::int64_t m_samples = 0;
        std::int64_t m_count = 0;
        bool m_empty = true;
    };

    std::size_t chunks() const { return m_starts.size() - 1; }
    const std::vector<std::int64_t>& starts() const { return m_starts; }
    Chunk chunk(std::size_t c);

    // Once every chunk is closed: the extremes of all the samples and, when
    // columns were asked for, the columns DecimateSweep gives into `out`.
    SampleExtremes finish(std::vector<SweepColumn>* out) const;

private:
    std::int64_t m_samples;
    std::int64_t m_count; // columns, 1 for the maximum only
    std::vector<std::int64_t> m_starts;
    std::vector<std::int64_t> m_firstPiece;  // per chunk, then the total
    std::vector<std::int64_t> m_firstColumn; // per chunk
    std::vector<SampleExtremes> m_pieces;
};
