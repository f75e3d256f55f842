// The texts of one grid column, kept compactly: all of them back to back in one buffer with an
// end offset per row (EndOffsets: about two bytes a row), and no object per value. A column holds one byte per character
// while every text in it is Latin-1 (ids, dates, numbers, e-mail addresses) and two otherwise
// (it widens once, at the first other character).
//
// Rows are written mostly in order (a fill), which only appends. A changed text of the same
// length is overwritten in place; any other change of an earlier row is kept beside the buffer
// until there are enough of them to be worth rebuilding the buffer once.
#pragma once

#include "grid/EndOffsets.h"
#include "util/PodBuffer.h"

#include <QAnyStringView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace grid {

class FoldedNeedle;

class TextColumn {
public:
    // Rows count from 0 here. Rows never written read as empty.
    void set(int row, QAnyStringView text);
    QString text(int row) const;
    // Valid until the column next changes.
    QAnyStringView view(int row) const;
    bool isEmpty(int row) const { return length(row) == 0; }
    qsizetype length(int row) const;

    // Drops the rows from `rows` on; 0 also gives the memory back.
    void truncate(int rows);
    // No rows, keeping the buffers' room for a refill: its pages are not faulted in again.
    void clearKeepingRoom();
    // Gives back the room beyond the rows held.
    void trimRoom();
    // Empty rows before `row`; rows pushed to `maxRows` or beyond are dropped.
    void insertRows(int row, int count, int maxRows);
    // The rows below move up; the column just gets shorter.
    void eraseRows(int row, int count);
    // The last row holding text, plus one (0: none).
    int usedRows() const;

    // A row's text read as a number when it is a plain decimal ("-1234.50", "7"), without a
    // QString; nothing for any other text (empty, blanks, exponents, letters).
    std::optional<double> plainDecimal(int row) const;

    // The first row in [from, to) whose text matches, or -1.
    int find(int from, int to, const FoldedNeedle& needle, bool partial) const;
    bool matches(int row, const FoldedNeedle& needle, bool partial) const;

    // Bytes held (buffers and offsets), for benchmarks.
    size_t memoryUse() const;

private:
    int filled() const { return int(ends_.size()); }
    uint32_t start(int row) const { return row == 0 ? 0 : ends_[row - 1]; }
    uint32_t end() const { return ends_.empty() ? 0 : ends_.back(); }
    void append(QAnyStringView text);
    void appendLatin1(const char* p, qsizetype n);
    void appendUtf8(const char* p, qsizetype n);
    void appendUtf16(QStringView text);
    // Appends to the Latin-1 buffer; false, with nothing appended, when a character doesn't fit.
    bool appendNarrow(QStringView text);
    void overwrite(uint32_t at, QStringView text);
    void widen();
    void rebuild();
    bool fitsNarrow(QStringView text) const;

    bool wide_ = false;
    util::PodBuffer<char> narrow_;              // Latin-1, while !wide_
    util::PodBuffer<char16_t> utf16_;           // while wide_
    EndOffsets ends_;                           // end offset of each row in the buffer, rows 0..filled()-1
    std::unordered_map<int, QString> changed_;  // rows whose text is not the buffer's
};

}  // namespace grid
