#include "db/RowTexts.h"

#include "platform/AnsiCodec.h"

#include "support/QtTestPrinters.h"

#include <QStringList>

#include <cstring>
#include <type_traits>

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

// A value as the library hands it over ends at its first zero byte, wherever that falls among
// the eight-byte steps of the scan, and is kept as bytes only when all before it are ASCII.
TEST(RowTexts, LibraryValuesEndAtTheirFirstZeroByte) {
    platform::CharsetDecoder utf8("utf8mb4");
    for (int length = 0; length <= 19; ++length) {
        for (int zero = -1; zero < length; ++zero) {
            for (int high = -1; high + 1 < length; ++high) {  // the first byte of a two-byte "é"
                QByteArray bytes(length, 'a');
                if (high >= 0)
                    bytes.replace(high, 2, "\xC3\xA9");
                if (zero >= 0)
                    bytes[zero] = '\0';
                SCOPED_TRACE(bytes.toHex(' ').toStdString());
                RowTexts scanned, counted;
                scanned.addText(bytes.constData(), size_t(bytes.size()), utf8);
                counted.add(bytes.constData(), std::strlen(bytes.constData()), utf8);
                scanned.endRow();
                counted.endRow();
                ASSERT_EQ(texts(scanned.row(0)), texts(counted.row(0)));
                const auto bytesKept = [](QAnyStringView v) {
                    return v.visit([](auto s) { return std::is_same_v<decltype(s), QLatin1StringView>; });
                };
                EXPECT_EQ(bytesKept(scanned.row(0)[0]), bytesKept(counted.row(0)[0]));
            }
        }
    }
}

}  // namespace
