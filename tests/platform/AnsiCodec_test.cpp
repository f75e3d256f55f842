#include "platform/AnsiCodec.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(AnsiCodec, KoreanRoundTripsThroughCodePage949IncludingExtendedSyllables) {
    const QString text = QStringLiteral("가 똠 펲 abc ☏");
    const QByteArray ansi = ToAnsi(text);
    EXPECT_EQ(ansi.left(2), QByteArray("\xB0\xA1"));
    EXPECT_EQ(FromAnsi(ansi), text);
}

TEST(AnsiCodec, UnmappableCharacterBecomesQuestionMark) {
    EXPECT_EQ(ToAnsi(QStringLiteral("a😀b")), QByteArray("a?b"));
}

TEST(AnsiCodec, CharsetsByTheClientLibrarysNames) {
    const QString text = QStringLiteral("똠 é");
    EXPECT_EQ(DecodeCharset(EncodeCharset(text, "utf8mb4").constData(), EncodeCharset(text, "utf8mb4").size(),
                            "utf8mb4"),
              text);
    const QByteArray latin = EncodeCharset(QStringLiteral("é"), "latin1");
    EXPECT_EQ(latin, QByteArray("\xE9"));
    EXPECT_EQ(DecodeCharset(latin.constData(), latin.size(), "latin1"), QStringLiteral("é"));
    const QByteArray bad("\xFF\xFF", 2);
    EXPECT_TRUE(DecodeCharset(bad.constData(), bad.size(), "euckr").contains(QChar(0xFFFD)));
}
