/*
 * Builds BIFF8 record bodies and sends records to one of three sinks. Each record goes out through
 * RecordOut::record as a 4-byte head (type, then body length, both little-endian) followed by its
 * body. Each sink's write decides where the bytes go, and its pos reports the stream offset at
 * which the next record starts.
 */
#include "xls/BiffRecords.h"

#include "xls/CompoundFile.h"
#include "xls/OutOfSpace.h"

#include <QFileDevice>
#include <algorithm>

namespace xls {

Bytes& Bytes::shortText(const QString& s) {
    // The length byte counts characters, not bytes, so it reads the same in either encoding.
    u8(static_cast<uint8_t>(s.size()));
    // 8-bit characters when they all fit, otherwise UTF-16LE.
    const bool wide = std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 0xFF; });
    // Flag 1 means each character takes two bytes; the whole name is written in one width.
    u8(wide ? 1 : 0);
    for (QChar c : s) {
        if (wide)
            u16(c.unicode());
        else
            u8(static_cast<uint8_t>(c.unicode()));
    }
    return *this;
}

void RecordOut::record(uint16_t type, const char* body, size_t size) {
    // The body length field has 16 bits, so a body of more than 65535 bytes does not fit.
    const char head[4] = {static_cast<char>(type & 0xFF), static_cast<char>(type >> 8),
                          static_cast<char>(size & 0xFF), static_cast<char>(size >> 8)};
    write(head, 4);
    if (size)
        write(body, size);
}

void StreamOut::write(const void* data, size_t size) { cf_.write(data, size); }
qint64 StreamOut::pos() const { return cf_.streamPos(); }

FileOut::FileOut(QFileDevice& file) : file_(file) { buffer_.reserve(kBufferSize); }

void FileOut::write(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    // A write that would overfill the buffer flushes it first; a write larger than the buffer is
    // still appended whole.
    if (buffer_.size() + size > kBufferSize)
        flush();
    buffer_.insert(buffer_.end(), p, p + size);
    // pos_ counts the bytes handed in, not the bytes that reached the file, so it goes on counting
    // after a failure.
    pos_ += static_cast<qint64>(size);
}

bool FileOut::flush() {
    // Through to the file itself, so that a failure shows here and not at the next read.
    const auto size = static_cast<qint64>(buffer_.size());
    // Once a write has failed, later buffers are dropped without writing, so outOfSpace_ describes
    // the first failure.
    if (!failed_ && !buffer_.empty() && (file_.write(buffer_.data(), size) != size || !file_.flush())) {
        failed_ = true;
        outOfSpace_ = OutOfSpace(file_);
    }
    buffer_.clear();
    return !failed_;
}

void MemoryOut::write(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
}

void WriteBof(RecordOut& out, uint16_t kind) {
    Bytes b;
    // kind goes in the second field; the other fields are the same for every BOF.
    b.u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0x000100C1).u32(0x00000006);
    out.record(kBof, b);
}

}  // namespace xls
