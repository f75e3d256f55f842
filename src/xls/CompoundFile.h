// A compound file (the container of Office 97-2003 documents) holding one stream, written front
// to back: the stream's sectors go out as they fill, the allocation table, the directory and the
// header follow at the end. Memory stays small however long the stream is.
#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <vector>

class QFileDevice;

namespace xls {

class CompoundFileWriter {
public:
    // out must be open for writing, empty and seekable; it is not owned.
    explicit CompoundFileWriter(QFileDevice& out);

    // Appends bytes to the stream.
    void write(const void* data, size_t size);
    // Overwrites bytes written earlier (for offsets that are known only later).
    void patch(qint64 streamOffset, const void* data, size_t size);
    // Bytes of the stream written so far.
    qint64 streamPos() const { return flushed_ + static_cast<qint64>(buffer_.size()); }

    // Ends the stream and writes the structures that describe it; the stream gets streamName.
    // False when any write failed (or the stream outgrew the format).
    bool finish(const QString& streamName);
    bool failed() const { return failed_; }
    // Whether the write that failed found the disk full.
    bool outOfSpace() const { return outOfSpace_; }

private:
    void flush();
    void writeRaw(const void* data, qint64 size);
    void fail();

    QFileDevice& out_;
    std::vector<char> buffer_;
    qint64 flushed_ = 0;
    bool failed_ = false;
    bool outOfSpace_ = false;
};

}  // namespace xls
