// Rows of a streamed result as text: every value back to back in one byte buffer and found by its
// end offset, so a row costs no allocation once the buffers have grown. A value of ASCII bytes
// (ids, dates, numbers, addresses: most of them) stays as the bytes the library delivered; any
// other is decoded into UTF-16 there. The reading loop keeps one row in it, reused from row to
// row; a reader on another thread hands many rows over in one.
#pragma once

#include "util/PodBuffer.h"

#include <QAnyStringView>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace platform {
class CharsetDecoder;
}

namespace db {

// Appends a value as the program shows it: decoded from the session's bytes (ASCII widened
// directly), trailing blanks dropped, as in every result.
void AppendValueText(QString& out, const char* bytes, size_t length, platform::CharsetDecoder& decoder);

class RowTexts;

// One row's values, valid while the rows it was taken from are unchanged.
class RowView {
public:
    int size() const { return count_; }
    QAnyStringView operator[](int i) const {
        uint32_t from = i == 0 ? start_ : (ends_[i - 1] & kEndMask);
        const uint32_t end = ends_[i] & kEndMask;
        if (!(ends_[i] & kWide))
            return QLatin1StringView(bytes_ + from, static_cast<qsizetype>(end - from));
        from += from & 1;  // UTF-16 starts on an even offset
        return QStringView(reinterpret_cast<const char16_t*>(bytes_ + from),
                           static_cast<qsizetype>(end - from) / 2);
    }

private:
    friend class RowTexts;
    static constexpr uint32_t kWide = 1u << 31;  // the value is UTF-16, not ASCII bytes
    static constexpr uint32_t kEndMask = ~kWide;
    RowView(const char* bytes, const uint32_t* ends, uint32_t start, int count)
        : bytes_(bytes), ends_(ends), start_(start), count_(count) {}
    uint32_t end() const { return count_ == 0 ? start_ : (ends_[count_ - 1] & kEndMask); }

    const char* bytes_;
    const uint32_t* ends_;  // each value's end in bytes_, with kWide
    uint32_t start_;
    int count_;
};

class RowTexts {
public:
    // A value of the row being built, decoded from the session's bytes; null is empty text.
    void add(const char* bytes, size_t length, platform::CharsetDecoder& decoder);
    // A value as the client library hands it over: text that ends at its first zero byte, as every
    // value read ends; `bound` (the library's length) only keeps the search within the value.
    void addText(const char* text, size_t bound, platform::CharsetDecoder& decoder);
    void addNull() { ends_.push_back(static_cast<uint32_t>(bytes_.size())); }
    void endRow() {
        rowStarts_.push_back(nextRowStart_);
        rowEnds_.push_back(static_cast<uint32_t>(ends_.size()));
        nextRowStart_ = static_cast<uint32_t>(bytes_.size());
    }
    // A whole row copied from elsewhere.
    void append(const RowView& row);

    int rows() const { return static_cast<int>(rowEnds_.size()); }
    RowView row(int r) const;
    // Empty again, keeping the room the buffers have.
    void clear();

private:
    void addTrimmed(const char* bytes, size_t length, bool ascii, platform::CharsetDecoder& decoder);
    uint32_t checkedEnd() const;  // the buffer's end, as a value's end

    util::PodBuffer<char> bytes_;          // the values: ASCII bytes, or UTF-16 on an even offset
    util::PodBuffer<uint32_t> ends_;       // each value's end in bytes_, with RowView::kWide
    util::PodBuffer<uint32_t> rowEnds_;    // each row's end in ends_
    util::PodBuffer<uint32_t> rowStarts_;  // each row's start in bytes_
    uint32_t nextRowStart_ = 0;            // where the row being built starts
};

}  // namespace db
