#include "platform/AnsiCodec.h"
#include "platform/AppError.h"

#include <QStringConverter>

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {
QString decodeAll(const QByteArray& bytes, const QByteArray& charset) {
    return DecodeCharset(bytes.constData(), bytes.size(), charset);
}
}  // namespace

// The INI files and SQL logs are in code page 949 on Linux and on a Korean Windows alike.
TEST(AnsiCodec, KoreanRoundTripsThroughCodePage949IncludingExtendedSyllables) {
    ASSERT_EQ(AnsiCodePage(), 949u);
    const QString text = QStringLiteral("가 똠 펲 abc ☏");
    const QByteArray ansi = ToAnsi(text);
    EXPECT_EQ(ansi.left(8), QByteArray("\xB0\xA1 \x8C\x63 \xBC\x84"));
    EXPECT_EQ(FromAnsi(ansi), text);
}

TEST(AnsiCodec, UnmappableCharacterBecomesOneQuestionMark) {
    EXPECT_EQ(ToAnsi(QStringLiteral("a😀b")), QByteArray("a?b"));
    EXPECT_EQ(EncodeCharset(QStringLiteral("가"), "latin1"), QByteArray("?"));
    // No best fit either: a look-alike would silently change the text.
    EXPECT_EQ(EncodeCharset(QStringLiteral("ā"), "latin1"), QByteArray("?"));
}

TEST(AnsiCodec, BadBytesDecodeToReplacementCharacters) {
    EXPECT_TRUE(decodeAll(QByteArray("\xFF\xFF", 2), "euckr").contains(QChar(0xFFFD)));
    EXPECT_EQ(decodeAll(QByteArray("a\xB0", 2), "euckr"), QStringLiteral("a\uFFFD"));  // cut in half
}

// Which converter each character set name chooses, with a sample of its own repertoire: the
// same table and the same bytes on Windows (code pages) and Linux (iconv).
TEST(AnsiCodec, ConverterChoicesByCharsetName) {
    struct Case {
        const char* name;
        unsigned codePage;
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"euckr", 949, QStringLiteral("가똠펲"), QByteArray("\xB0\xA1\x8C\x63\xBC\x84")},
        {"EUCKR", 949, QStringLiteral("가"), QByteArray("\xB0\xA1")},
        {"cp949", 949, QStringLiteral("똠"), QByteArray("\x8C\x63")},
        {"ansi", 949, QStringLiteral("펲"), QByteArray("\xBC\x84")},
        {"latin1", 1252, QStringLiteral("é€"), QByteArray("\xE9\x80")},
        {"ascii", 20127, QStringLiteral("a'b"), QByteArray("a'b")},
        {"utf8", 65001, QStringLiteral("가"), QByteArray("\xEA\xB0\x80")},
        {"utf8mb3", 65001, QStringLiteral("가"), QByteArray("\xEA\xB0\x80")},
        {"utf8mb4", 65001, QStringLiteral("가😀"), QByteArray("\xEA\xB0\x80\xF0\x9F\x98\x80")},
        {"ucs2", 1201, QStringLiteral("가"), QByteArray("\xAC\x00", 2)},
        {"utf16", 1201, QStringLiteral("가"), QByteArray("\xAC\x00", 2)},
        {"utf16le", 1200, QStringLiteral("가"), QByteArray("\x00\xAC", 2)},
        {"big5", 950, QStringLiteral("中文"), QByteArray("\xA4\xA4\xA4\xE5")},
        {"gbk", 936, QStringLiteral("中文"), QByteArray("\xD6\xD0\xCE\xC4")},
        {"sjis", 932, QStringLiteral("日本"), QByteArray("\x93\xFA\x96\x7B")},
        {"cp932", 932, QStringLiteral("日本"), QByteArray("\x93\xFA\x96\x7B")},
        {"cp1250", 1250, QStringLiteral("Ł"), QByteArray("\xA3")},
        {"cp1251", 1251, QStringLiteral("Ж"), QByteArray("\xC6")},
        {"cp1256", 1256, QStringLiteral("ب"), QByteArray("\xC8")},
        {"cp1257", 1257, QStringLiteral("Ų"), QByteArray("\xD8")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConverterFor(c.name).codePage, c.codePage);
        EXPECT_EQ(EncodeCharset(c.text, c.name), c.bytes);
        EXPECT_EQ(decodeAll(c.bytes, c.name), c.text);
    }
    // Every name of the table is covered above.
    for (const CharsetConverter& cv : CharsetConverters())
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) {
            return QByteArray(c.name) == cv.name;
        })) << cv.name;
}

TEST(AnsiCodec, UnknownCharsetNameIsAnErrorNotUtf8) {
    for (const char* name : {"", "klingon", "utf-8", "binary"}) {
        SCOPED_TRACE(name);
        try {
            EncodeCharset(QStringLiteral("a"), name);
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), kErrInvalidCall);
        }
        EXPECT_THROW(decodeAll("a", name), AppError);
    }
}

// A result's values are decoded straight into the reader's buffer: the same text as a decode of
// its own, for Unicode as Qt reads it when given the bytes alone (bad and cut sequences become
// U+FFFD), and nothing written past the room a caller gives.
TEST(AnsiCodec, DecodingIntoARoomGivesWhatADecodeGives) {
    struct Case {
        const char* charset;
        QByteArray bytes;
        QString expected;  // empty: as Qt's own decoder of the bytes alone
    };
    const Case cases[] = {
        {"utf8mb4",
         QByteArray("\xEF\xBB\xBF"
                    "abc"),
         {}},
        {"utf8mb4", QByteArray("\xEA\xB0"), {}},  // cut at the end
        {"utf8mb4",
         QByteArray("a\xC0\xAF"
                    "b\xED\xA0\x80"
                    "c"),
         {}},  // overlong, a surrogate
        {"utf8mb4", QByteArray("\x80\x80\xF0\x9F\x98\x80 "), {}},
        // Well-formed text, and the bounds of what is read without Qt's decoder.
        {"utf8mb4", QStringLiteral("해지 사유: 가격 (é ß) \uFEFF끝 \uFFFD").toUtf8(), {}},
        {"utf8mb4", QStringLiteral("\u0080\u07FF\u0800\uD7FF\uE000\uFDCF\uFDD0\uFFFD").toUtf8(), {}},
        // Noncharacters; then one bad sequence a case, so that no other sends the whole text to
        // Qt's decoder: overlong forms, a surrogate, a follower missing.
        {"utf8mb4", QByteArray("a\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xB7\x90"), {}},
        {"utf8mb4", QByteArray("a\xC1\xBF"), {}},
        {"utf8mb4", QByteArray("a\xE0\x9F\xBF"), {}},
        {"utf8mb4", QByteArray("a\xED\xBF\xBF"), {}},
        {"utf8mb4", QByteArray("a\xEA\xB0\xC0"), {}},
        {"utf8mb4", QByteArray("a\xEA\x41\x80"), {}},
        {"utf8mb4", QByteArray("a\xC3"), {}},
        {"utf16", QByteArray("\xAC\x00\xD8", 3), {}},  // an odd byte at the end
        {"utf16", QByteArray("\xFE\xFF\xAC\x00", 4), {}},
        {"utf16le", QByteArray("\x00\xDC\x41\x00", 4), {}},  // a lone low surrogate
        {"euckr", QByteArray("\xB0\xA1 \x8C\x63\xFF\xFFx\xB0"), QStringLiteral("가 똠\uFFFD\uFFFDx\uFFFD")},
        {"latin1", QByteArray("\xE9\x80"), QStringLiteral("é€")},
        {"sjis", QByteArray("\x93\xFA\x96"), QStringLiteral("日\uFFFD")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex(' ').toStdString());
        QString expected = c.expected;
        if (expected.isEmpty())
            expected = QByteArray(c.charset).startsWith("utf8")
                           ? QString::fromUtf8(c.bytes)
                           : QStringDecoder(QByteArray(c.charset) == "utf16le" ? QStringConverter::Utf16LE
                                                                               : QStringConverter::Utf16BE,
                                            QStringConverter::Flag::Stateless)
                                 .decode(c.bytes);
        CharsetDecoder decoder(c.charset);
        EXPECT_EQ(decoder.decode(c.bytes.constData(), c.bytes.size()), expected);
        const qsizetype room = CharsetDecoder::roomFor(c.bytes.size());
        std::vector<char16_t> out(size_t(room) + 1, u'#');
        const qsizetype n = decoder.decodeInto(out.data(), room, c.bytes.constData(), c.bytes.size());
        ASSERT_GE(n, 0);
        EXPECT_EQ(QStringView(out.data(), n), expected);
        EXPECT_EQ(out[size_t(room)], u'#');
        if (expected.size() > 0) {  // too little room: -1, nothing written past it
            std::fill(out.begin(), out.end(), u'#');
            const qsizetype small = expected.size() - 1;
            EXPECT_EQ(decoder.decodeInto(out.data(), small, c.bytes.constData(), c.bytes.size()), -1);
            EXPECT_EQ(out[size_t(small)], u'#');
        }
    }
}
