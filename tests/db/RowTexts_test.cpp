#include "db/RowTexts.h"

#include "platform/AnsiCodec.h"

#include "support/QtTestPrinters.h"

#include <QStringList>

#include <cstring>

#include <gtest/gtest.h>

using db::RowTexts;

namespace {

QStringList texts(const db::RowView& row) {
    QStringList out;
    for (int i = 0; i < row.size(); ++i)
        out << row[i].toString();
    return out;
}

void addValue(RowTexts& rows, const char* bytes, platform::CharsetDecoder& decoder) {
    if (bytes)
        rows.add(bytes, std::strlen(bytes), decoder);
    else
        rows.addNull();
}

// Rows as the reading loop builds them: decoded from the session's bytes, trailing blanks gone,
// NULL and empty alike, Korean from euckr, values of every length side by side.
TEST(RowTexts, RowsReadBackValueByValue) {
    platform::CharsetDecoder euckr("euckr");
    const char* kim = "\xb1\xe8\xb9\xce\xc1\xd8 \xbb\xf3\xc8\xb8  ";  // "김민준 상회  "
    // Korean after ASCII values of odd and even lengths, and at a row's start.
    const std::vector<std::vector<const char*>> input = {
        {"cust0000001", kim, nullptr, "", "  lead", "55000"},
        {"", "x", "yz   ", nullptr, kim, "   "},
        {kim, "abc", kim, "d", kim, "ef"},
    };
    const std::vector<QStringList> expected = {
        {"cust0000001", "김민준 상회", "", "", "  lead", "55000"},
        {"", "x", "yz", "", "김민준 상회", ""},
        {"김민준 상회", "abc", "김민준 상회", "d", "김민준 상회", "ef"},
    };
    RowTexts rows;
    for (const auto& row : input) {
        for (const char* value : row)
            addValue(rows, value, euckr);
        rows.endRow();
    }
    ASSERT_EQ(rows.rows(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(texts(rows.row(r)), expected[r]) << r;

    // Rows copied into another block (as the reader hands them to the window) read the same in
    // any order, wherever they land, also after the block was emptied and refilled.
    RowTexts handed;
    for (const std::vector<int>& order : {std::vector<int>{1, 0, 2}, {2, 2, 0, 1}, {0, 2, 1, 2}}) {
        handed.clear();
        for (const int r : order)
            handed.append(rows.row(r));
        ASSERT_EQ(handed.rows(), int(order.size()));
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(texts(handed.row(int(i))), expected[order[i]]) << i;
    }

    // A blank decoded from wider bytes goes too (utf16le sends a blank as 20 00), and an odd
    // byte at the end is a replacement character, not dropped.
    platform::CharsetDecoder utf16("utf16le");
    RowTexts wide;
    wide.add("\x00\xAC \x00", 4, utf16);
    wide.add("\x00\xAC\x41", 3, utf16);
    wide.endRow();
    EXPECT_EQ(texts(wide.row(0)), QStringList({"가", "가\uFFFD"}));
}

}  // namespace
