#include "platform/AnsiCodec.h"

#include <QList>
#include <QStringConverter>

#include <cerrno>
#include <cstring>
#ifndef Q_OS_WIN
#include <iconv.h>
#endif

namespace platform {

namespace {

// The iconv name of a MySQL character set; empty for UTF-8 and unknown sets (then UTF-8 is used).
const char* iconvName(const QByteArray& charset) {
    const QByteArray cs = charset.toLower();
    if (cs == "euckr" || cs == "cp949" || cs == "windows-949" || cs == "ansi")
        return "CP949";  // a superset of EUC-KR: every Korean syllable has a code
    if (cs == "latin1")
        return "CP1252";  // MySQL's latin1 is Windows-1252
    if (cs == "ascii")
        return "ASCII";
    if (cs == "ucs2")
        return "UCS-2BE";
    if (cs == "utf16")
        return "UTF-16BE";
    if (cs == "big5")
        return "BIG5";
    if (cs == "gbk")
        return "GBK";
    if (cs == "sjis" || cs == "cp932")
        return "CP932";
    return nullptr;
}

#ifndef Q_OS_WIN
// Converts with iconv; unconvertible input is replaced so that nothing is ever silently lost
// without a mark ('?' when encoding, U+FFFD when decoding).
QByteArray iconvConvert(const char* to, const char* from, const char* data, size_t length, const char* bad,
                        size_t badLength, int unitIn) {
    QByteArray out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    out.reserve(static_cast<qsizetype>(length * 2 + 8));
    char buffer[4096];
    char* in = const_cast<char*>(data);
    size_t inLeft = length;
    while (inLeft > 0) {
        char* o = buffer;
        size_t oLeft = sizeof buffer;
        const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buffer, static_cast<qsizetype>(o - buffer));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: replace one input unit and go on.
            out.append(bad, static_cast<qsizetype>(badLength));
            const size_t skip = std::min<size_t>(static_cast<size_t>(unitIn), inLeft);
            in += skip;
            inLeft -= skip;
        }
    }
    iconv_close(cd);
    return out;
}
#endif

}  // namespace

QByteArray EncodeCharset(const QString& text, const QByteArray& mysqlCharset) {
    const char* name = iconvName(mysqlCharset);
    if (!name)
        return text.toUtf8();
#ifdef Q_OS_WIN
    auto enc = QStringEncoder(name);
    if (!enc.isValid())
        return text.toUtf8();
    return enc.encode(text);
#else
    // Convert from UTF-32 so that one bad character is replaced by exactly one '?'.
    const QList<uint> ucs4 = text.toUcs4();
    return iconvConvert(name, "UTF-32LE", reinterpret_cast<const char*>(ucs4.constData()),
                        static_cast<size_t>(ucs4.size()) * 4, "?", 1, 4);
#endif
}

QString DecodeCharset(const char* bytes, qsizetype length, const QByteArray& mysqlCharset) {
    if (!bytes || length <= 0)
        return QString();
    const char* name = iconvName(mysqlCharset);
    if (!name)
        return QString::fromUtf8(bytes, length);
#ifdef Q_OS_WIN
    auto dec = QStringDecoder(name);
    if (!dec.isValid())
        return QString::fromUtf8(bytes, length);
    return dec.decode(QByteArrayView(bytes, length));
#else
    static const char replacement[] = "\xFD\xFF";  // U+FFFD in UTF-16LE
    const QByteArray utf16 =
        iconvConvert("UTF-16LE", name, bytes, static_cast<size_t>(length), replacement, 2, 1);
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
#endif
}

QByteArray ToAnsi(const QString& text) {
#ifdef Q_OS_WIN
    return QStringEncoder(QStringConverter::System).encode(text);
#else
    return EncodeCharset(text, "cp949");
#endif
}

QString FromAnsi(const QByteArray& bytes) {
    return FromAnsi(bytes.constData(), bytes.size());
}

QString FromAnsi(const char* bytes, qsizetype length) {
#ifdef Q_OS_WIN
    return QStringDecoder(QStringConverter::System).decode(QByteArrayView(bytes, length));
#else
    return DecodeCharset(bytes, length, "cp949");
#endif
}

}  // namespace platform
