/*
 * Holds the out-of-line operations of EndOffsets. Edits in the middle (insert, erase) decode every
 * row into plain 32-bit ends, change that list and rebuild through assign. assign starts over at
 * the narrowest width, so a column can narrow again after an erase. Widening decodes and re-pushes
 * every row the same way. pop_back, resize and reserve touch only the current width's buffer,
 * keeping one block start for each begun block of 64 rows.
 */
#include "grid/EndOffsets.h"

namespace grid {

namespace {

util::PodBuffer<uint32_t> absoluteEnds(const EndOffsets& offsets) {
    util::PodBuffer<uint32_t> ends;
    ends.reserve(offsets.size());
    for (size_t r = 0; r < offsets.size(); ++r)
        ends.push_back(offsets[r]);
    return ends;
}

}  // namespace

void EndOffsets::pop_back() {
    switch (width_) {
    case Width::Byte: near8_.pop_back(); break;
    case Width::Short: near16_.pop_back(); break;
    case Width::Full: wideEnds_.pop_back(); return;
    }
    // After the pop, a size that is a multiple of 64 means the popped row opened its block, so
    // that block's start goes too: 65 rows become 64 and block 1 is dropped.
    if (size() % kBlock == 0)
        blockStarts_.pop_back();
}

void EndOffsets::resize(size_t rows, uint32_t end) {
    if (rows >= size()) {
        reserve(rows);
        while (size() < rows)
            push_back(end);
        return;
    }
    switch (width_) {
    case Width::Byte: near8_.resize(rows); break;
    case Width::Short: near16_.resize(rows); break;
    case Width::Full: wideEnds_.resize(rows); return;
    }
    // Keeps one start per begun block, rounding up: 130 rows keep 3 starts.
    blockStarts_.resize((rows + kBlock - 1) / kBlock);
}

void EndOffsets::reserve(size_t rows) {
    switch (width_) {
    case Width::Byte: near8_.reserve(rows); break;
    case Width::Short: near16_.reserve(rows); break;
    case Width::Full: wideEnds_.reserve(rows); return;
    }
    blockStarts_.reserve((rows + kBlock - 1) / kBlock);
}

void EndOffsets::clear() {
    near8_.clear();
    near16_.clear();
    blockStarts_.clear();
    wideEnds_.clear();
    width_ = Width::Byte;
}

void EndOffsets::shrinkToFit() {
    near8_.shrinkToFit();
    near16_.shrinkToFit();
    blockStarts_.shrinkToFit();
    wideEnds_.shrinkToFit();
}

void EndOffsets::insert(size_t at, size_t count, uint32_t end) {
    util::PodBuffer<uint32_t> ends = absoluteEnds(*this);
    ends.insert(at, count, end);
    assign(ends);
}

void EndOffsets::erase(size_t from, size_t to) {
    if (from >= to)
        return;
    util::PodBuffer<uint32_t> ends = absoluteEnds(*this);
    // This is the text length of the dropped rows. With ends {3,5,9,12}, erasing [1,3) gives gone
    // = 9 - 3 = 6, and the ends become {3,6}.
    const uint32_t gone = ends[to - 1] - (from == 0 ? 0 : ends[from - 1]);
    ends.erase(from, to);
    for (size_t r = from; r < ends.size(); ++r)
        ends[r] -= gone;
    assign(ends);
}

void EndOffsets::widenTo(Width width) {
    const util::PodBuffer<uint32_t> ends = absoluteEnds(*this);
    // The narrower buffers go; the wider ones keep the room a fill before left them for a refill.
    near8_ = util::PodBuffer<uint8_t>();
    if (width == Width::Full) {
        near16_ = util::PodBuffer<uint16_t>();
        blockStarts_ = util::PodBuffer<uint32_t>();
    }
    near16_.clear();
    blockStarts_.clear();
    wideEnds_.clear();
    // The new width is set before the refill, so push_back fills that width's buffer and never
    // widens again on the way.
    width_ = width;
    reserve(ends.size());
    for (const uint32_t end : ends)
        push_back(end);
}

void EndOffsets::assign(const util::PodBuffer<uint32_t>& ends) {
    *this = EndOffsets();
    reserve(ends.size());
    for (const uint32_t end : ends)
        push_back(end);
}

}  // namespace grid
