// The end offset of each row's text in a column's buffer, in a fraction of the room of one
// 32-bit offset per row: rows go in blocks of 64, each block keeps its start as a 32-bit offset
// and every row its end as a distance from that start, in one byte while every block of the
// column holds fewer than 256 characters (flags, counts, short codes), in two bytes while they
// hold fewer than 64K. A column that outgrows a width changes over once to the next (to plain
// 32-bit ends last), as a column widens to UTF-16. Offsets never decrease from row to row.
#pragma once

#include "util/PodBuffer.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace grid {

class EndOffsets {
public:
    size_t size() const {
        switch (width_) {
        case Width::Byte: return near8_.size();
        case Width::Short: return near16_.size();
        case Width::Full: break;
        }
        return wideEnds_.size();
    }
    bool empty() const { return size() == 0; }
    uint32_t operator[](size_t row) const {
        switch (width_) {
        case Width::Byte: return blockStarts_[row / kBlock] + near8_[row];
        case Width::Short: return blockStarts_[row / kBlock] + near16_[row];
        case Width::Full: break;
        }
        return wideEnds_[row];
    }
    uint32_t back() const { return (*this)[size() - 1]; }

    void push_back(uint32_t end) {
        if (width_ == Width::Byte) {
            if (pushNear(near8_, end))
                return;
            widenTo(Width::Short);
        }
        if (width_ == Width::Short) {
            if (pushNear(near16_, end))
                return;
            widenTo(Width::Full);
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
        return near8_.capacity() + near16_.capacity() * 2 + blockStarts_.capacity() * 4 +
               wideEnds_.capacity() * 4;
    }

private:
    static constexpr size_t kBlock = 64;
    enum class Width : uint8_t { Byte, Short, Full };

    // Appends a row's end as a distance within its block; false, with nothing appended, when
    // the distance doesn't fit.
    template <typename Near>
    bool pushNear(util::PodBuffer<Near>& near, uint32_t end) {
        const size_t row = near.size();
        if (row % kBlock == 0)
            blockStarts_.push_back(row == 0 ? 0 : back());
        const uint32_t distance = end - blockStarts_[row / kBlock];
        if (distance <= std::numeric_limits<Near>::max()) {
            near.push_back(static_cast<Near>(distance));
            return true;
        }
        if (row % kBlock == 0)
            blockStarts_.pop_back();
        return false;
    }
    void widenTo(Width width);
    // Rebuilds from the ends as 32-bit values, in the narrowest width they fit.
    void assign(const util::PodBuffer<uint32_t>& ends);

    Width width_ = Width::Byte;
    util::PodBuffer<uint8_t> near8_;         // each row's end less its block's start, in Byte
    util::PodBuffer<uint16_t> near16_;       // the same, in Short
    util::PodBuffer<uint32_t> blockStarts_;  // each block's start, in Byte and Short
    util::PodBuffer<uint32_t> wideEnds_;     // each row's end, in Full
};

}  // namespace grid
