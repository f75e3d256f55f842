#include "grid/EndOffsets.h"

namespace grid {

namespace {

PodBuffer<uint32_t> absoluteEnds(const EndOffsets& offsets) {
    PodBuffer<uint32_t> ends;
    ends.reserve(offsets.size());
    for (size_t r = 0; r < offsets.size(); ++r)
        ends.push_back(offsets[r]);
    return ends;
}

}  // namespace

void EndOffsets::pop_back() {
    if (wide_) {
        wideEnds_.pop_back();
        return;
    }
    near_.pop_back();
    if (near_.size() % kBlock == 0)
        blockStarts_.pop_back();
}

void EndOffsets::resize(size_t rows, uint32_t end) {
    if (rows >= size()) {
        reserve(rows);
        while (size() < rows)
            push_back(end);
        return;
    }
    if (wide_) {
        wideEnds_.resize(rows);
    } else {
        near_.resize(rows);
        blockStarts_.resize((rows + kBlock - 1) / kBlock);
    }
}

void EndOffsets::reserve(size_t rows) {
    if (wide_) {
        wideEnds_.reserve(rows);
    } else {
        near_.reserve(rows);
        blockStarts_.reserve((rows + kBlock - 1) / kBlock);
    }
}

void EndOffsets::clear() {
    near_.clear();
    blockStarts_.clear();
    wideEnds_.clear();
    wide_ = false;
}

void EndOffsets::shrinkToFit() {
    near_.shrinkToFit();
    blockStarts_.shrinkToFit();
    wideEnds_.shrinkToFit();
}

void EndOffsets::insert(size_t at, size_t count, uint32_t end) {
    PodBuffer<uint32_t> ends = absoluteEnds(*this);
    ends.insert(at, count, end);
    assign(ends);
}

void EndOffsets::erase(size_t from, size_t to) {
    if (from >= to)
        return;
    PodBuffer<uint32_t> ends = absoluteEnds(*this);
    const uint32_t gone = ends[to - 1] - (from == 0 ? 0 : ends[from - 1]);
    ends.erase(from, to);
    for (size_t r = from; r < ends.size(); ++r)
        ends[r] -= gone;
    assign(ends);
}

void EndOffsets::makeWide() {
    PodBuffer<uint32_t> ends = absoluteEnds(*this);
    near_ = PodBuffer<uint16_t>();
    blockStarts_ = PodBuffer<uint32_t>();
    wideEnds_ = std::move(ends);
    wide_ = true;
}

void EndOffsets::assign(const PodBuffer<uint32_t>& ends) {
    *this = EndOffsets();
    reserve(ends.size());
    for (const uint32_t end : ends)
        push_back(end);
}

}  // namespace grid
