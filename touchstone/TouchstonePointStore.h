// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TouchstoneFile.h"

#include <cstddef>
#include <vector>

// The points of a read's network data. They are reserved once for the most
// rows the text can hold, so that they never move: pieces read on other
// threads write their rows into slots of their own, and the join then
// either adopts a piece's rows where they lie or reads its lines itself.
class TouchstonePointStore
{
public:
    // Once, before the first point.
    void reserve(std::size_t most);
    std::size_t capacity() const { return m_points.capacity(); }
    // The points read so far.
    std::size_t size() const { return m_count; }

    // A point read line by line.
    void push(const TouchstonePoint& point)
    {
        if (m_piecePoints == nullptr) {
            m_points.push_back(point); // within the reservation
            ++m_count;
            return;
        }
        if (m_count >= m_limit)
            refuseBeyondSlot();
        m_piecePoints[m_count++] = point;
    }

    // While the pieces run, the points are reached through the returned
    // pointer and push alone, and the vector is only grown (within what was
    // reserved) by growTo, over the slots of each piece handed out.
    TouchstonePoint* beginPieces();
    void growTo(std::size_t size) { m_points.resize(size); }
    // While a piece is joined, the next one may be writing from limit on.
    void limitTo(std::size_t limit) { m_limit = limit; }
    // count points that a piece wrote from slot on follow those read.
    void adopt(std::size_t slot, std::size_t count);
    // Back to line by line: push_back must find the vector at the count.
    void endPieces()
    {
        m_points.resize(m_count);
        m_piecePoints = nullptr;
    }

    // The points read, and no more.
    std::vector<TouchstonePoint> release();

private:
    [[noreturn]] static void refuseBeyondSlot();

    std::vector<TouchstonePoint> m_points;
    TouchstonePoint* m_piecePoints = nullptr;
    std::size_t m_count = 0;
    std::size_t m_limit = 0;
};
