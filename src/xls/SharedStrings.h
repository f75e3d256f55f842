// The shared string table of a workbook: every distinct cell text once, referred to by its index
// from the cells, written as an SST record with CONTINUE records and the EXTSST index that lets a
// reader find every so many strings without reading the ones before.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace xls {

class RecordOut;

// Each text is kept once, in its encoded form, with an open-addressed index over it, so that its
// memory stays below what the strings take in the file.
class SharedStrings {
public:
    // The index of the text in the table, adding it when new; texts longer than a cell holds are
    // cut to that length.
    uint32_t add(const QString& text);
    uint32_t uniqueCount() const { return count_; }
    // How many cells refer to the table.
    uint32_t references() const { return references_; }
    // The encoded string i: 2-byte character count, flag byte (1 = UTF-16LE), characters.
    const char* entry(uint32_t i, size_t* size) const;
    // Memory the strings take.
    size_t bytes() const { return chunks_.size() * kChunk; }

private:
    // Strings are kept in fixed blocks (an entry never spans two), so that growing never copies.
    static constexpr size_t kChunk = size_t(1) << 20;

    struct Slot {
        uint32_t hash = 0;
        uint32_t index = 0;  // entry + 1; 0 = free
    };

    void encode(const QString& text);
    uint64_t store();
    bool sameAsScratch(uint32_t i) const;
    static uint32_t hash(const char* p, size_t n);
    void grow();

    std::vector<std::unique_ptr<char[]>> chunks_;
    size_t used_ = 0;
    std::vector<uint64_t> offsets_;
    uint32_t count_ = 0;
    std::vector<Slot> table_;
    std::vector<char> scratch_;
    uint32_t references_ = 0;
};

// Strings per EXTSST bucket for a table of `count` strings: at least 8, and at most 128 buckets.
uint32_t StringsPerBucket(uint32_t count);

// Writes the table as SST and CONTINUE records (no string head is ever parted from its first
// character, and a string that goes on in the next record repeats its flag byte there), then the
// EXTSST record with the stream offset of the first string of every bucket.
void WriteSst(RecordOut& out, const SharedStrings& sst);

}  // namespace xls
