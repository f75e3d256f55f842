/*
 * Keeps each distinct cell text once and writes the table out. add encodes a text into scratch_,
 * hashes it and probes an open-addressed table of (hash, index + 1) slots. A new text is copied
 * into the current 1 MiB chunk, and its offset is recorded under its index. WriteSst reads the
 * entries back in index order and splits them over SST and CONTINUE records. While doing so it
 * collects the EXTSST bucket positions.
 */
#include "xls/SharedStrings.h"

#include "xls/BiffRecords.h"

#include <algorithm>
#include <cstring>

namespace xls {

uint32_t SharedStrings::add(const QString& text) {
    encode(text);
    // Growing before the table passes half full means a free slot always ends the probe; the first
    // call grows the empty table to 1024 slots.
    if ((count_ + 1) * 2 > table_.size())
        grow();
    const uint32_t h = hash(scratch_.data(), scratch_.size());
    const size_t mask = table_.size() - 1;
    // Every call counts as a reference, whether the text is new or not.
    ++references_;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        Slot& slot = table_[i];
        if (slot.index == 0) {
            offsets_.push_back(store());
            // The index is stored one higher so that 0 can mark a free slot: the first text gets 1
            // in its slot and returns 0.
            slot = {h, ++count_};
            return count_ - 1;
        }
        // Equal hashes are confirmed byte by byte against the stored entry before the index is
        // reused.
        if (slot.hash == h && sameAsScratch(slot.index - 1))
            return slot.index - 1;
    }
}

const char* SharedStrings::entry(uint32_t i, size_t* size) const {
    const uint64_t at = offsets_[i];
    // The offset splits into a chunk number and a place in that chunk: offset 1048580 is byte 4 of
    // chunk 1.
    const char* p = chunks_[at / kChunk].get() + at % kChunk;
    const size_t chars = static_cast<uint8_t>(p[0]) | static_cast<size_t>(static_cast<uint8_t>(p[1])) << 8;
    *size = 3 + chars * (p[2] ? 2 : 1);
    return p;
}

uint64_t SharedStrings::store() {
    // An entry that does not fit in what is left starts a new chunk, so no entry crosses a chunk
    // boundary; the rest of the old chunk stays unused.
    if (chunks_.empty() || used_ + scratch_.size() > kChunk) {
        chunks_.push_back(std::make_unique<char[]>(kChunk));
        used_ = 0;
    }
    std::memcpy(chunks_.back().get() + used_, scratch_.data(), scratch_.size());
    const uint64_t at = (chunks_.size() - 1) * kChunk + used_;
    used_ += scratch_.size();
    return at;
}

// Characters as 8-bit when they all fit, otherwise as UTF-16LE.
void SharedStrings::encode(const QString& text) {
    // Texts are cut to kMaxTextChars so that the count fits the 2-byte field.
    const qsizetype n = std::min<qsizetype>(text.size(), kMaxTextChars);
    const ushort* u = text.utf16();
    bool wide = false;
    for (qsizetype i = 0; i < n && !wide; ++i)
        wide = u[i] > 0xFF;
    scratch_.resize(3 + static_cast<size_t>(n) * (wide ? 2 : 1));
    char* p = scratch_.data();
    p[0] = static_cast<char>(n & 0xFF);
    p[1] = static_cast<char>(n >> 8);
    p[2] = wide ? 1 : 0;
    p += 3;
    if (wide) {
        for (qsizetype i = 0; i < n; ++i) {
            *p++ = static_cast<char>(u[i] & 0xFF);
            *p++ = static_cast<char>(u[i] >> 8);
        }
    } else {
        for (qsizetype i = 0; i < n; ++i)
            *p++ = static_cast<char>(u[i]);
    }
}

bool SharedStrings::sameAsScratch(uint32_t i) const {
    size_t n;
    const char* p = entry(i, &n);
    return n == scratch_.size() && std::memcmp(p, scratch_.data(), n) == 0;
}

// Eight bytes at a time: the texts of a sheet are short, and this runs once per text cell.
uint32_t SharedStrings::hash(const char* p, size_t n) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    // The last 0 to 7 bytes go into a zeroed word; mixing in n at the start separates texts that
    // differ only by trailing zero bytes.
    std::memcpy(&tail, p + i, n - i);
    h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
}

void SharedStrings::grow() {
    // The new size stays a power of two so that masking works; slots are placed again from their
    // stored hashes without hashing texts again.
    std::vector<Slot> table(std::max<size_t>(1024, table_.size() * 2));
    const size_t mask = table.size() - 1;
    for (const Slot& s : table_) {
        if (s.index == 0)
            continue;
        size_t j = s.hash & mask;
        while (table[j].index)
            j = (j + 1) & mask;
        table[j] = s;
    }
    table_.swap(table);
}

// For 3000 strings this gives 3000 / 128 + 1 = 24 per bucket, which makes 125 buckets.
uint32_t StringsPerBucket(uint32_t count) { return std::max<uint32_t>(8, count / 128 + 1); }

void WriteSst(RecordOut& out, const SharedStrings& sst) {
    const uint32_t count = sst.uniqueCount();
    const uint32_t perBucket = StringsPerBucket(count);
    Bytes ext;
    ext.u16(static_cast<uint16_t>(perBucket));

    std::vector<char> rec;
    rec.reserve(kMaxRecordData);
    uint16_t type = kSst;
    auto put = [&rec](const char* p, size_t n) { rec.insert(rec.end(), p, p + n); };
    // After the first record, every further record is a CONTINUE.
    auto flushRecord = [&]() {
        out.record(type, rec.data(), rec.size());
        rec.clear();
        type = kContinue;
    };
    Bytes head;
    head.u32(sst.references()).u32(count);
    put(head.data(), head.size());

    for (uint32_t i = 0; i < count; ++i) {
        size_t n;
        const char* s = sst.entry(i, &n);
        const bool wide = s[2] != 0;
        const size_t charSize = wide ? 2 : 1;
        // The 3-byte string head and its first character never part.
        const size_t firstPart = n > 3 ? 3 + charSize : 3;
        if (rec.size() + firstPart > kMaxRecordData)
            flushRecord();
        if (i % perBucket == 0) {
            // Where the string starts: in the stream, and from the start of its record's header.
            const size_t inRecord = 4 + rec.size();
            // The record is still in rec, so out.pos() is where its header will start; the first
            // string follows the 8-byte count head, so inRecord is 12.
            ext.u32(static_cast<uint32_t>(out.pos() + inRecord)).u16(static_cast<uint16_t>(inRecord)).u16(0);
        }
        put(s, 3);
        size_t done = 3;
        while (done < n) {
            // Room is rounded down to whole characters, so a two-byte character never splits
            // between records.
            size_t room = (kMaxRecordData - rec.size()) / charSize * charSize;
            if (room == 0) {
                flushRecord();
                const char flag = wide ? 1 : 0;  // the characters go on with their own flag byte
                put(&flag, 1);
                // The repeated flag byte takes one byte of the new record.
                room = (kMaxRecordData - 1) / charSize * charSize;
            }
            const size_t take = std::min(room, n - done);
            put(s + done, take);
            done += take;
        }
    }
    // The last record is written even when it is only partly filled, and EXTSST follows it
    // directly.
    flushRecord();
    out.record(kExtSst, ext);
}

}  // namespace xls
