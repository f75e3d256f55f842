// Rows of a streamed result as text: every value decoded into one UTF-16 buffer and found by its
// end offset, so a row costs no allocation once the buffers have grown. The reading loop keeps
// one row in it, reused from row to row; a reader on another thread hands many rows over in one.
#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {
class CharsetDecoder;
}

namespace db {

// Appends a value as the program shows it: decoded from the session's bytes (ASCII widened
// directly), trailing blanks dropped, as in every result.
void AppendValueText(QString& out, const char* bytes, size_t length, platform::CharsetDecoder& decoder);

// One row's values, valid while the rows it was taken from are unchanged.
class RowView {
public:
    RowView(const char16_t* text, const uint32_t* ends, uint32_t start, int count)
        : text_(text), ends_(ends), start_(start), count_(count) {}
    int size() const { return count_; }
    QStringView operator[](int i) const {
        const uint32_t from = i == 0 ? start_ : ends_[i - 1];
        return QStringView(text_ + from, static_cast<qsizetype>(ends_[i] - from));
    }

private:
    const char16_t* text_;
    const uint32_t* ends_;
    uint32_t start_;
    int count_;
};

class RowTexts {
public:
    // A value of the row being built, decoded from the session's bytes; null is empty text.
    void add(const char* bytes, size_t length, platform::CharsetDecoder& decoder);
    void addNull() { ends_.push_back(static_cast<uint32_t>(text_.size())); }
    void endRow() { rowEnds_.push_back(static_cast<uint32_t>(ends_.size())); }
    // A whole row copied from elsewhere.
    void append(const RowView& row);

    int rows() const { return static_cast<int>(rowEnds_.size()); }
    RowView row(int r) const;
    // Empty again, keeping the room the buffers have.
    void clear();

private:
    QString text_;
    std::vector<uint32_t> ends_;     // each value's end in text_
    std::vector<uint32_t> rowEnds_;  // each row's end in ends_
};

}  // namespace db
