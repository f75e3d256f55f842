#include "xls/CompoundFile.h"

#include "xls/OutOfSpace.h"

#include <QFileDevice>
#include <algorithm>
#include <cstring>

namespace xls {

namespace {

constexpr qint64 kSectorSize = 512;
constexpr qint64 kHeaderSize = 512;
constexpr uint32_t kFatPerSector = kSectorSize / 4;      // 128 entries
constexpr uint32_t kDifatPerSector = kFatPerSector - 1;  // the last entry links the next
constexpr uint32_t kHeaderDifat = 109;
// A stream shorter than this would belong in the mini stream; ours is padded up to it instead.
constexpr qint64 kMiniStreamCutoff = 4096;
constexpr size_t kBufferSize = 1 << 16;

constexpr uint32_t kFreeSect = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kDifSect = 0xFFFFFFFC;
constexpr uint32_t kNoStream = 0xFFFFFFFF;

void put16(char* p, uint16_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}
void put32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// One 128-byte directory entry.
void directoryEntry(char* e, const QString& name, uint8_t type, uint32_t child, uint32_t start,
                    uint32_t size) {
    std::memset(e, 0, 128);
    const QString n = name.left(31);
    for (int i = 0; i < n.size(); ++i)
        put16(e + 2 * i, n.at(i).unicode());
    put16(e + 64, name.isEmpty() ? 0 : static_cast<uint16_t>((n.size() + 1) * 2));
    e[66] = static_cast<char>(type);
    e[67] = 1;  // black: a one-node tree is trivially balanced
    put32(e + 68, kNoStream);
    put32(e + 72, kNoStream);
    put32(e + 76, child);
    put32(e + 116, start);
    put32(e + 120, size);
}

}  // namespace

CompoundFileWriter::CompoundFileWriter(QFileDevice& out) : out_(out) {
    buffer_.reserve(kBufferSize);
    // The header is written last, when the sector counts are known; reserve its place.
    const std::vector<char> zeros(kHeaderSize, 0);
    writeRaw(zeros.data(), kHeaderSize);
}

void CompoundFileWriter::writeRaw(const void* data, qint64 size) {
    if (failed_)
        return;
    if (out_.write(static_cast<const char*>(data), size) != size)
        fail();
}

void CompoundFileWriter::fail() {
    failed_ = true;
    outOfSpace_ = OutOfSpace(out_);
}

void CompoundFileWriter::flush() {
    if (buffer_.empty())
        return;
    writeRaw(buffer_.data(), static_cast<qint64>(buffer_.size()));
    flushed_ += static_cast<qint64>(buffer_.size());
    buffer_.clear();
}

void CompoundFileWriter::write(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    if (buffer_.size() + size > kBufferSize) {
        flush();
        if (size >= kBufferSize) {
            writeRaw(p, static_cast<qint64>(size));
            flushed_ += static_cast<qint64>(size);
            return;
        }
    }
    buffer_.insert(buffer_.end(), p, p + size);
}

void CompoundFileWriter::patch(qint64 streamOffset, const void* data, size_t size) {
    if (streamOffset >= flushed_) {
        std::memcpy(buffer_.data() + (streamOffset - flushed_), data, size);
        return;
    }
    flush();
    if (failed_)
        return;
    if (!out_.seek(kHeaderSize + streamOffset))
        fail();
    writeRaw(data, static_cast<qint64>(size));
    if (!failed_ && !out_.seek(kHeaderSize + flushed_))
        fail();
}

bool CompoundFileWriter::finish(const QString& streamName) {
    // Pad the stream to whole sectors (and at least to the mini-stream cutoff).
    const qint64 streamSize = std::max(streamPos(), kMiniStreamCutoff);
    const qint64 padded = (streamSize + kSectorSize - 1) / kSectorSize * kSectorSize;
    if (padded > streamPos()) {
        const std::vector<char> zeros(static_cast<size_t>(padded - streamPos()), 0);
        write(zeros.data(), zeros.size());
    }
    flush();
    // Version 3 files count sizes and sectors in 32 bits.
    if (failed_ || padded / kSectorSize > 0x7FFFFFF0)
        return false;

    // Sectors: the stream, then one directory sector, then the allocation table, then the
    // extension of its index (needed once the table has more than 109 sectors).
    const uint32_t streamSectors = static_cast<uint32_t>(padded / kSectorSize);
    const uint32_t dirSector = streamSectors;
    uint32_t fatSectors = 1, difatSectors = 0;
    for (;;) {
        const uint32_t total = streamSectors + 1 + fatSectors + difatSectors;
        const uint32_t needFat = (total + kFatPerSector - 1) / kFatPerSector;
        const uint32_t needDifat =
            needFat > kHeaderDifat ? (needFat - kHeaderDifat + kDifatPerSector - 1) / kDifatPerSector : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = std::max(fatSectors, needFat);
        difatSectors = std::max(difatSectors, needDifat);
    }
    const uint32_t firstFat = dirSector + 1;
    const uint32_t firstDifat = firstFat + fatSectors;

    // Directory: the root storage and the one stream under it.
    char dir[kSectorSize];
    std::memset(dir, 0, sizeof dir);
    directoryEntry(dir, QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    directoryEntry(dir + 128, streamName, 2, kNoStream, 0, static_cast<uint32_t>(streamSize));
    for (int i = 2; i < 4; ++i)
        directoryEntry(dir + 128 * i, QString(), 0, kNoStream, 0, 0);
    write(dir, sizeof dir);

    // Allocation table: the stream is one chain of consecutive sectors.
    char entry[4];
    const uint32_t fatEntries = fatSectors * kFatPerSector;
    for (uint32_t s = 0; s < fatEntries; ++s) {
        uint32_t v = kFreeSect;
        if (s < streamSectors)
            v = (s + 1 < streamSectors) ? s + 1 : kEndOfChain;
        else if (s == dirSector)
            v = kEndOfChain;
        else if (s >= firstFat && s < firstDifat)
            v = kFatSect;
        else if (s >= firstDifat && s < firstDifat + difatSectors)
            v = kDifSect;
        put32(entry, v);
        write(entry, 4);
    }
    // Index extension: the table sectors after the first 109, 127 to a sector plus a link.
    for (uint32_t d = 0; d < difatSectors; ++d) {
        for (uint32_t i = 0; i < kDifatPerSector; ++i) {
            const uint32_t n = kHeaderDifat + d * kDifatPerSector + i;
            put32(entry, n < fatSectors ? firstFat + n : kFreeSect);
            write(entry, 4);
        }
        put32(entry, d + 1 < difatSectors ? firstDifat + d + 1 : kEndOfChain);
        write(entry, 4);
    }
    flush();

    char h[kHeaderSize];
    std::memset(h, 0, sizeof h);
    static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(h, signature, 8);
    put16(h + 24, 0x003E);  // minor version
    put16(h + 26, 0x0003);  // major version 3: 512-byte sectors
    put16(h + 28, 0xFFFE);  // little-endian
    put16(h + 30, 9);       // sector size 2^9
    put16(h + 32, 6);       // mini sector size 2^6
    put32(h + 44, fatSectors);
    put32(h + 48, dirSector);
    put32(h + 56, static_cast<uint32_t>(kMiniStreamCutoff));
    put32(h + 60, kEndOfChain);  // no mini allocation table
    put32(h + 68, difatSectors ? firstDifat : kEndOfChain);
    put32(h + 72, difatSectors);
    for (uint32_t i = 0; i < kHeaderDifat; ++i)
        put32(h + 76 + 4 * i, i < fatSectors ? firstFat + i : kFreeSect);
    if (!failed_ && !out_.seek(0))
        fail();  // a seek writes out what the file still holds
    writeRaw(h, kHeaderSize);
    return !failed_;
}

}  // namespace xls
