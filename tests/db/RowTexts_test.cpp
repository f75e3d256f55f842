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
    const std::vector<std::vector<const char*>> input = {
        {"cust0000001", kim, nullptr, "", "  lead", "55000"},
        {"", "x", "yz   ", nullptr, kim, "   "},
    };
    const std::vector<QStringList> expected = {
        {"cust0000001", "김민준 상회", "", "", "  lead", "55000"},
        {"", "x", "yz", "", "김민준 상회", ""},
    };
    RowTexts rows;
    for (const auto& row : input) {
        for (const char* value : row)
            addValue(rows, value, euckr);
        rows.endRow();
    }
    ASSERT_EQ(rows.rows(), 2);
    EXPECT_EQ(texts(rows.row(0)), expected[0]);
    EXPECT_EQ(texts(rows.row(1)), expected[1]);

    // Rows copied into another block (as the reader hands them to the window) read the same,
    // also after the block was emptied and refilled.
    RowTexts handed;
    for (int pass = 0; pass < 2; ++pass) {
        handed.clear();
        handed.append(rows.row(1));
        handed.append(rows.row(0));
        ASSERT_EQ(handed.rows(), 2);
        EXPECT_EQ(texts(handed.row(0)), expected[1]);
        EXPECT_EQ(texts(handed.row(1)), expected[0]);
    }
}

}  // namespace
