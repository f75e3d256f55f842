/*
 * Checks how a reply's text encoding is chosen. CharsetOf picks the charset parameter out of a
 * Content-Type value. DecodeReplyText decodes the body in that set, or in UTF-8 when no set is
 * declared, with a leading UTF-8 byte order mark dropped. It gives nullopt when the set is
 * unknown.
 */
#include "net/ReplyCharset.h"

#include "platform/AnsiCodec.h"

#include "support/QtTestPrinters.h"

#include <gtest/gtest.h>

using net::CharsetOf;
using net::DecodeReplyText;

// The parameter name is matched without regard to case, with blanks around "=" and the value
// ignored and quotes removed; "charsets" is another name, so it gives nothing.
TEST(ReplyCharset, CharsetParameterOfTheContentType) {
    const struct {
        QByteArray contentType;
        QByteArray charset;
    } cases[] = {
        {"application/json", ""},
        {"", ""},
        {"application/json; charset=EUC-KR", "EUC-KR"},
        {"text/plain;charset=\"utf-8\"", "utf-8"},
        {"text/plain; format=flowed; Charset = ks_c_5601-1987 ", "ks_c_5601-1987"},
        {"text/plain; charsets=x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharsetOf(c.contentType), c.charset) << c.contentType.toStdString();
}

TEST(ReplyCharset, BodyReadInTheDeclaredSetOrUtf8) {
    const QString korean = QStringLiteral("{\"name\": \"자동업데이트_런처 똠\"}");
    // The same text in code page 949 bytes is the input for every Korean label below.
    const QByteArray cp949 = platform::EncodeCharset(korean, "cp949");
    // If the two encodings gave equal bytes, the Korean cases could pass by falling back to UTF-8
    // without decoding by the label.
    ASSERT_NE(cp949, korean.toUtf8());
    const struct {
        QByteArray body;
        QByteArray contentType;
        // nullopt is expected only where the declared set can't be found; the body is then not
        // decoded at all.
        std::optional<QString> text;
    } cases[] = {
        {korean.toUtf8(), "application/json", korean},
        {"\xEF\xBB\xBF" + korean.toUtf8(), "application/json", korean},
        {korean.toUtf8(), "application/json; charset=UTF-8", korean},
        // Korean servers send code page 949 under every Korean label ("똠" is beyond EUC-KR).
        {cp949, "application/json; charset=euc-kr", korean},
        {cp949, "application/json; charset=ks_c_5601-1987", korean},
        {cp949, "text/html; charset=\"windows-949\"", korean},
        {"caf\xE9", "text/plain; charset=iso-8859-1", QStringLiteral("café")},
        {"x", "application/json; charset=no-such-set", std::nullopt},
    };
    // The Content-Type is streamed so that a failure names the case.
    for (const auto& c : cases)
        EXPECT_EQ(DecodeReplyText(c.body, c.contentType), c.text) << c.contentType.toStdString();
}
