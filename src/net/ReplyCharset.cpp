/*
 * Reads the charset parameter from a Content-Type header and decodes a reply body with it. With no
 * charset, the body is decoded as UTF-8. Korean labels go to the platform's cp949 decoder, and any
 * other label goes to Qt's decoder by name. A label Qt does not know gives nullopt, so an unknown
 * charset can be told apart from empty text.
 */
#include "net/ReplyCharset.h"

#include "platform/AnsiCodec.h"

#include <QByteArrayList>
#include <QStringDecoder>

namespace net {

namespace {

// The labels under which browsers read code page 949.
bool isKoreanLabel(const QByteArray& label) {
    static const QByteArrayList labels = {"euc-kr",   "cseuckr",        "csksc56011987",  "iso-ir-149",
                                          "korean",   "ks_c_5601-1987", "ks_c_5601-1989", "ksc5601",
                                          "ksc_5601", "windows-949",    "x-windows-949",  "cp949",
                                          "uhc"};
    return labels.contains(label);
}

}  // namespace

QByteArray CharsetOf(const QByteArray& contentType) {
    const QList<QByteArray> parts = contentType.split(';');
    // Part 0 is the media type. The first parameter whose trimmed name is "charset", in any case,
    // wins. For example, `text/html; Charset="utf-8"` gives utf-8.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype eq = parts[i].indexOf('=');
        if (eq < 0 || parts[i].left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parts[i].mid(eq + 1).trimmed();
        // Quotes are removed only as a matching pair.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

std::optional<QString> DecodeReplyText(const QByteArray& body, const QByteArray& contentType) {
    // The label is lowercased so the Korean list and Qt both see one spelling.
    const QByteArray label = CharsetOf(contentType).toLower();
    if (label.isEmpty())
        return QStringDecoder(QStringDecoder::Utf8)(body);  // skips a byte-order mark
    if (isKoreanLabel(label))
        return platform::DecodeCharset(body.constData(), body.size(), "cp949");
    QStringDecoder decoder(label.constData());
    if (!decoder.isValid())
        return std::nullopt;
    return decoder(body);
}

}  // namespace net
