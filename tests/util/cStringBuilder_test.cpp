/*
 * Tests util::cStringBuilder, whose content (Length) sits at the start of a buffer (Capacity) that
 * grows only in whole steps of ChunkSize, 8192 at first. Insert, Remove and Find check positions
 * against the content, not the buffer, and report failures as numbered errors read through
 * support::ErrorNumberOf.
 */
#include "util/cStringBuilder.h"

#include "platform/AppError.h"

#include "support/QtTestPrinters.h"

#include <gtest/gtest.h>

using util::cStringBuilder;

namespace {

// Returns a builder whose capacity Append has already rounded up to whole chunks.
cStringBuilder holding(const QString& text) {
    cStringBuilder sb;
    sb.Append(text);
    return sb;
}

TEST(cStringBuilder, NewBuilderIsEmpty) {
    cStringBuilder sb;
    EXPECT_EQ(sb.Length(), 0);
    EXPECT_EQ(sb.Capacity(), 0);
    EXPECT_EQ(sb.ChunkSize(), 8192);
    EXPECT_TRUE(sb.toString().isEmpty());
}

TEST(cStringBuilder, GrowsByWholeChunks) {
    cStringBuilder sb;
    sb.Append(QStringLiteral("x"));
    EXPECT_EQ(sb.Capacity(), 8192);
    cStringBuilder big;
    big.Append(QString(8193, QLatin1Char('a')));
    EXPECT_EQ(big.Capacity(), 16384);
    EXPECT_EQ(big.Length(), 8193);
    // From here each growth step is 100; the 16384 already held stays, so the 16385 needed gives
    // 16384 + 100 = 16484.
    big.setChunkSize(100);
    big.Append(QString(8192, QLatin1Char('b')));  // needs 16385: one more chunk of 100
    EXPECT_EQ(big.Capacity(), 16484);
    EXPECT_EQ(big.toString(), QString(8193, QLatin1Char('a')) + QString(8192, QLatin1Char('b')));
}

TEST(cStringBuilder, ManyAppendsKeepEveryPiece) {
    cStringBuilder sb;
    QString expected;
    for (int i = 0; i < 3000; ++i) {
        const QString piece = QString::number(i) + QStringLiteral("가");
        sb.Append(piece);
        expected += piece;
    }
    sb.AppendNL(QStringLiteral("end"));
    EXPECT_EQ(sb.toString(), expected + QStringLiteral("end\r\n"));
    // However many appends, the capacity stays a multiple of the chunk size.
    EXPECT_EQ(sb.Capacity() % 8192, 0);
}

TEST(cStringBuilder, TheStringKeepsCapacityAndEmptyClears) {
    cStringBuilder sb = holding(QString(9000, QLatin1Char('z')));
    ASSERT_EQ(sb.Capacity(), 16384);
    // A shorter text reuses the buffer; only the empty string gives it up, back to capacity 0.
    sb.setTheString(QStringLiteral("0123456789"));
    EXPECT_EQ(sb.Capacity(), 16384);
    EXPECT_EQ(sb.toString(), QStringLiteral("0123456789"));
    sb.setTheString(QString());
    EXPECT_EQ(sb.Capacity(), 0);
    EXPECT_EQ(sb.Length(), 0);
}

TEST(cStringBuilder, InsertAndRemoveWithinTheContent) {
    for (auto [at, expected] : {std::pair{0, "xabc"}, {1, "axbc"}, {3, "abcx"}}) {
        cStringBuilder sb = holding(QStringLiteral("abc"));
        sb.Insert(at, QStringLiteral("x"));
        EXPECT_EQ(sb.toString(), QString::fromLatin1(expected));
    }
    cStringBuilder sb = holding(QStringLiteral("abc"));
    sb.Remove(1, 1);
    EXPECT_EQ(sb.toString(), QStringLiteral("ac"));
    sb.Remove(0, 2);
    EXPECT_EQ(sb.toString(), QString());
    EXPECT_EQ(sb.Length(), 0);
}

TEST(cStringBuilder, PositionsOutsideRaiseError9AndChangeNothing) {
    cStringBuilder sb = holding(QStringLiteral("abc"));
    // Insert takes 0 to Length (3 here), and Remove needs start and count non-negative with start
    // + count at most Length; each refusal leaves text and capacity as they were.
    EXPECT_EQ(support::ErrorNumberOf([&] { sb.Insert(4, QStringLiteral("x")); }), 9);
    EXPECT_EQ(support::ErrorNumberOf([&] { sb.Insert(-1, QStringLiteral("x")); }), 9);
    EXPECT_EQ(support::ErrorNumberOf([&] { sb.Remove(2, 2); }), 9);
    EXPECT_EQ(support::ErrorNumberOf([&] { sb.Remove(4, 0); }), 9);
    EXPECT_EQ(support::ErrorNumberOf([&] { sb.Remove(-1, 1); }), 9);
    EXPECT_EQ(support::ErrorNumberOf([&] { sb.Remove(1, -1); }), 9);
    EXPECT_EQ(sb.toString(), QStringLiteral("abc"));
    EXPECT_EQ(sb.Capacity(), 8192);
}

TEST(cStringBuilder, FindCountsFromOneInsideTheContent) {
    cStringBuilder sb = holding(QStringLiteral("abcABC"));
    // Positions count from 1 and 0 means not found; a start of 0 searches like 1, mode 1 matches
    // regardless of case, and mode 2 raises error 5.
    EXPECT_EQ(sb.Find(QStringLiteral("c"), 1, 0), 3);
    EXPECT_EQ(sb.Find(QStringLiteral("d"), 1, 0), 0);
    EXPECT_EQ(sb.Find(QStringLiteral("C"), 0, 0), 6);
    EXPECT_EQ(sb.Find(QStringLiteral("C"), 1, 1), 3);
    EXPECT_EQ(sb.Find(QStringLiteral("c"), 4, 1), 6);
    // The spare room is spaces, but no match may reach into it, nor into text left behind.
    EXPECT_EQ(sb.Find(QStringLiteral("C "), 1, 0), 0);
    // The "c" left in the buffer past the new Length of 2 must not be found.
    sb.setTheString(QStringLiteral("ab"));
    EXPECT_EQ(sb.Find(QStringLiteral("c"), 1, 0), 0);
    EXPECT_EQ(support::ErrorNumberOf([&] { sb.Find(QStringLiteral("a"), 1, 2); }), 5);
}

TEST(cStringBuilder, HeapMinimizeKeepsAtMostOneChunkSpare) {
    cStringBuilder sb = holding(QString(20000, QLatin1Char('q')));
    sb.HeapMinimize();
    // 20000 characters take three chunks (24576); the 4576 spare is under a chunk, so nothing is
    // given back.
    EXPECT_EQ(sb.Capacity(), 24576);
    sb.Remove(0, 19000);  // 1000 left, 23576 spare
    sb.HeapMinimize();
    // With 1000 characters left, one chunk is enough.
    EXPECT_EQ(sb.Capacity(), 8192);
    EXPECT_EQ(sb.toString(), QString(1000, QLatin1Char('q')));
    sb.Append(QStringLiteral("r"));
    EXPECT_EQ(sb.toString(), QString(1000, QLatin1Char('q')) + QStringLiteral("r"));
}

TEST(cStringBuilder, ChunkSizeMustFitAndBePositive) {
    cStringBuilder sb;
    // A value of 4294967296 does not fit and gives error 6; zero or negative sizes give 380, and
    // no failed call changes the 8192.
    EXPECT_EQ(support::ErrorNumberOf([&] { sb.setChunkSize(4294967296.0); }), 6);
    // A chunk of nothing would never make room.
    EXPECT_EQ(support::ErrorNumberOf([&] { sb.setChunkSize(0); }), 380);
    EXPECT_EQ(support::ErrorNumberOf([&] { sb.setChunkSize(-5); }), 380);
    EXPECT_EQ(sb.ChunkSize(), 8192);
    sb.setChunkSize(16);
    // 17 characters with chunks of 16 need two chunks: 32.
    sb.Append(QString(17, QLatin1Char('a')));
    EXPECT_EQ(sb.Capacity(), 32);
}

}  // namespace
