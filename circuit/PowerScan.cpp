// SPDX-License-Identifier: GPL-3.0-or-later
#include "PowerScan.h"

#include <algorithm>
#include <utility>

namespace {

std::size_t at(std::int64_t index)
{
    return static_cast<std::size_t>(index);
}

} // namespace

PowerScan::PowerScan(std::int64_t samples, int columns, std::vector<std::int64_t> starts)
    : m_samples(samples),
      m_count(std::clamp<std::int64_t>(columns, 1, std::max<std::int64_t>(samples, 1))),
      m_starts(std::move(starts))
{
    const std::size_t chunkCount = chunks();
    m_firstPiece.assign(chunkCount + 1, 0);
    m_firstColumn.assign(chunkCount, 0);
    for (std::size_t c = 0; c < chunkCount; ++c) {
        const std::int64_t first = m_starts[c];
        const std::int64_t end = m_starts[c + 1];
        std::int64_t pieces = 0;
        if (first < end) {
            m_firstColumn[c] = SweepColumnOf(first, m_samples, m_count);
            pieces = SweepColumnOf(end - 1, m_samples, m_count) - m_firstColumn[c] + 1;
        }
        m_firstPiece[c + 1] = m_firstPiece[c] + pieces;
    }
    m_pieces.assign(at(m_firstPiece[chunkCount]), SampleExtremes{});
}

PowerScan::Chunk PowerScan::chunk(std::size_t c)
{
    Chunk chunk;
    chunk.m_samples = m_samples;
    chunk.m_count = m_count;
    chunk.m_empty = m_firstPiece[c] == m_firstPiece[c + 1];
    chunk.m_piece = m_pieces.data() + m_firstPiece[c];
    chunk.m_column = m_firstColumn[c];
    chunk.m_columnEnd = SweepColumnStart(chunk.m_column + 1, m_samples, m_count);
    return chunk;
}

void PowerScan::Chunk::nextColumn()
{
    *m_piece++ = m_current;
    m_current = SampleExtremes{};
    ++m_column;
    m_columnEnd = SweepColumnStart(m_column + 1, m_samples, m_count);
}

void PowerScan::Chunk::add(const double* values, std::int64_t first, std::int64_t count)
{
    while (count > 0) {
        if (first == m_columnEnd) {
            nextColumn();
        }
        const std::int64_t n = std::min(count, m_columnEnd - first);
        AccumulateSampleExtremes(m_current, values, first, n);
        values += n;
        first += n;
        count -= n;
    }
}

void PowerScan::Chunk::add(const double* values, std::int64_t first, std::int64_t count, double low,
                           double high)
{
    if (first == m_columnEnd && count > 0) {
        nextColumn();
    }
    // A block across a column border is scanned column by column.
    if (first + count > m_columnEnd) {
        add(values, first, count);
        return;
    }
    AccumulateBlockExtremes(m_current, values, first, count, low, high);
}

void PowerScan::Chunk::close()
{
    if (!m_empty)
        *m_piece = m_current;
}

SampleExtremes PowerScan::finish(std::vector<SweepColumn>* out) const
{
    std::vector<SampleExtremes> merged(at(m_count));
    for (std::size_t c = 0; c < chunks(); ++c) {
        for (std::int64_t k = m_firstPiece[c]; k < m_firstPiece[c + 1]; ++k)
            AppendSampleExtremes(merged[at(m_firstColumn[c] + (k - m_firstPiece[c]))],
                                 m_pieces[at(k)]);
    }
    SampleExtremes all;
    for (const SampleExtremes& e : merged)
        AppendSampleExtremes(all, e);
    if (out) {
        out->resize(at(m_count));
        for (std::int64_t c = 0; c < m_count; ++c) {
            const std::int64_t first = SweepColumnStart(c, m_samples, m_count);
            const SampleExtremes& e = merged[at(c)];
            (*out)[at(c)] = {first, SweepColumnStart(c + 1, m_samples, m_count) - 1,
                             e.lowIndex < 0 ? first : e.lowIndex,
                             e.highIndex < 0 ? first : e.highIndex};
        }
    }
    return all;
}
