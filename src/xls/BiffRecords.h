// The record bytes of the .XLS format (BIFF8): record types, a little-endian body builder and
// the sinks records are written to.
#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <vector>

class QFileDevice;

namespace xls {

class CompoundFileWriter;

enum Record : uint16_t {
    kBof = 0x0809,
    kEof = 0x000A,
    kCodePage = 0x0042,
    kWindow1 = 0x003D,
    kDateMode = 0x0022,
    kFont = 0x0031,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kContinue = 0x003C,
    kExtSst = 0x00FF,
    kDefColWidth = 0x0055,
    kColInfo = 0x007D,
    kDimensions = 0x0200,
    kNumber = 0x0203,
    kRk = 0x027E,
    kLabelSst = 0x00FD,
    kBlank = 0x0201,
    kWindow2 = 0x023E,
};

// The most data one record carries; longer contents go on in CONTINUE records.
inline constexpr size_t kMaxRecordData = 8224;
// The most characters a cell holds.
inline constexpr int kMaxTextChars = 32767;
// Size of the write buffers.
inline constexpr size_t kBufferSize = 1 << 16;

// A record body, little-endian, built in a small reusable buffer.
class Bytes {
public:
    void clear() { data_.clear(); }
    Bytes& u8(uint8_t v) {
        data_.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    // A short name: one-byte length, then the characters with their flag byte.
    Bytes& shortText(const QString& s);
    const char* data() const { return data_.data(); }
    size_t size() const { return data_.size(); }

private:
    std::vector<char> data_;
};

// Where records go.
class RecordOut {
public:
    virtual ~RecordOut() = default;
    virtual void write(const void* data, size_t size) = 0;
    // Bytes written so far: the stream offset of the next record.
    virtual qint64 pos() const = 0;

    void record(uint16_t type, const Bytes& body) { record(type, body.data(), body.size()); }
    void record(uint16_t type, const char* body, size_t size);
};

// Records into the compound file's stream.
class StreamOut : public RecordOut {
public:
    explicit StreamOut(CompoundFileWriter& cf) : cf_(cf) {}
    void write(const void* data, size_t size) override;
    qint64 pos() const override;

private:
    CompoundFileWriter& cf_;
};

// Records into a plain file, through a buffer.
class FileOut : public RecordOut {
public:
    explicit FileOut(QFileDevice& file);
    void write(const void* data, size_t size) override;
    qint64 pos() const override { return pos_; }
    // Writes out the buffer; false once any write has failed.
    bool flush();
    // Whether the write that failed found the disk full.
    bool outOfSpace() const { return outOfSpace_; }

private:
    QFileDevice& file_;
    std::vector<char> buffer_;
    qint64 pos_ = 0;
    bool failed_ = false;
    bool outOfSpace_ = false;
};

// Records kept in memory (for the byte-level tests of the record writers).
class MemoryOut : public RecordOut {
public:
    // base: the stream offset the first byte stands at.
    explicit MemoryOut(qint64 base = 0) : base_(base) {}
    void write(const void* data, size_t size) override;
    qint64 pos() const override { return base_ + static_cast<qint64>(bytes_.size()); }
    const std::vector<char>& bytes() const { return bytes_; }

private:
    qint64 base_;
    std::vector<char> bytes_;
};

// The beginning of a workbook (kind 0x0005) or of a sheet (0x0010).
void WriteBof(RecordOut& out, uint16_t kind);

}  // namespace xls
