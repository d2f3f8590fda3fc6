// SPDX-License-Identifier: GPL-3.0-or-later
#include "TouchstonePointStore.h"

#include "TouchstoneMemory.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

void TouchstonePointStore::reserve(std::size_t most)
{
    m_points.reserve(most);
    AdviseHugePages(m_points.data(), most * sizeof(TouchstonePoint));
}

TouchstonePoint* TouchstonePointStore::beginPieces()
{
    m_piecePoints = m_points.data();
    return m_piecePoints;
}

void TouchstonePointStore::adopt(std::size_t slot, std::size_t count)
{
    if (count == 0)
        return;
    if (slot != m_count)
        std::copy(m_piecePoints + slot, m_piecePoints + slot + count, m_piecePoints + m_count);
    m_count += count;
}

std::vector<TouchstonePoint> TouchstonePointStore::release()
{
    m_points.resize(m_count);
    return std::move(m_points);
}

// The slots are such that no row the join reads gets there.
void TouchstonePointStore::refuseBeyondSlot()
{
    throw std::logic_error("Touchstone rows beyond their slot");
}
