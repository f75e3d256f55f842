// The end offset of each row's text in a column's buffer, in about half the room of one 32-bit
// offset per row: rows go in blocks of 64, each block keeps its start as a 32-bit offset and
// every row its end as a 16-bit distance from that start. A column whose block holds 64K
// characters or more keeps 32-bit offsets instead (it changes over once, like a column that
// widens to UTF-16). Offsets never decrease from row to row.
#pragma once

#include "grid/PodBuffer.h"

#include <cstddef>
#include <cstdint>

namespace grid {

class EndOffsets {
public:
    size_t size() const { return wide_ ? wideEnds_.size() : near_.size(); }
    bool empty() const { return size() == 0; }
    uint32_t operator[](size_t row) const {
        return wide_ ? wideEnds_[row] : blockStarts_[row / kBlock] + near_[row];
    }
    uint32_t back() const { return (*this)[size() - 1]; }

    void push_back(uint32_t end) {
        if (!wide_) {
            const size_t row = near_.size();
            if (row % kBlock == 0)
                blockStarts_.push_back(row == 0 ? 0 : back());
            const uint32_t distance = end - blockStarts_[row / kBlock];
            if (distance <= UINT16_MAX) {
                near_.push_back(static_cast<uint16_t>(distance));
                return;
            }
            if (row % kBlock == 0)
                blockStarts_.pop_back();
            makeWide();
        }
        wideEnds_.push_back(end);
    }
    void pop_back();
    // Shorter drops rows; longer adds rows ending at `end` (empty rows after the last).
    void resize(size_t rows, uint32_t end = 0);
    void reserve(size_t rows);
    // No rows, keeping the room; and giving back the room beyond the rows.
    void clear();
    void shrinkToFit();
    // `count` rows ending at `end` before row `at`.
    void insert(size_t at, size_t count, uint32_t end);
    // Drops rows [from, to) and their text: the rows after them end that much earlier.
    void erase(size_t from, size_t to);

    size_t memoryUse() const {
        return near_.capacity() * 2 + blockStarts_.capacity() * 4 + wideEnds_.capacity() * 4;
    }

private:
    static constexpr size_t kBlock = 64;
    void makeWide();
    // Rebuilds from the ends as 32-bit values, narrow again where they fit.
    void assign(const PodBuffer<uint32_t>& ends);

    bool wide_ = false;
    PodBuffer<uint16_t> near_;         // each row's end less its block's start, while !wide_
    PodBuffer<uint32_t> blockStarts_;  // each block's start, while !wide_
    PodBuffer<uint32_t> wideEnds_;     // each row's end, once wide_
};

}  // namespace grid
