#include "platform/AnsiCodec.h"

#include "platform/AppError.h"

#include <QList>
#include <QStringConverter>

#include <algorithm>
#include <array>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace platform {

namespace {

constexpr unsigned kCpUtf8 = 65001, kCpUtf16Le = 1200, kCpUtf16Be = 1201;

constexpr std::array kConverters{
    CharsetConverter{"euckr", 949, "CP949"},
    CharsetConverter{"cp949", 949, "CP949"},
    CharsetConverter{"latin1", 1252, "CP1252"},  // MySQL's latin1 is Windows-1252
    CharsetConverter{"ascii", 20127, "ASCII"},
    CharsetConverter{"utf8", kCpUtf8, nullptr},
    CharsetConverter{"utf8mb3", kCpUtf8, nullptr},
    CharsetConverter{"utf8mb4", kCpUtf8, nullptr},
    CharsetConverter{"ucs2", kCpUtf16Be, nullptr},
    CharsetConverter{"utf16", kCpUtf16Be, nullptr},
    CharsetConverter{"utf16le", kCpUtf16Le, nullptr},
    CharsetConverter{"big5", 950, "CP950"},
    CharsetConverter{"gbk", 936, "CP936"},
    CharsetConverter{"sjis", 932, "CP932"},
    CharsetConverter{"cp932", 932, "CP932"},
    CharsetConverter{"cp1250", 1250, "CP1250"},
    CharsetConverter{"cp1251", 1251, "CP1251"},
    CharsetConverter{"cp1256", 1256, "CP1256"},
    CharsetConverter{"cp1257", 1257, "CP1257"},
};

const CharsetConverter& ansiConverter() {
    static const CharsetConverter ansi{"ansi", AnsiCodePage(), "CP949"};
    return ansi;
}

QByteArray encodeUnicode(const QString& text, unsigned codePage) {
    if (codePage == kCpUtf8)
        return text.toUtf8();
    auto encoder =
        QStringEncoder(codePage == kCpUtf16Le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return encoder.encode(text);
}

// Well-formed UTF-8 of the Basic Multilingual Plane (Korean and every other text but four-byte
// characters such as emoji) in one tight loop: Qt's decoder, set up anew for each value, cost
// more than the decoding itself. The units written (at most one per byte), or -1 for anything it
// leaves to Qt: a bad or cut sequence, four bytes, a leading byte order mark.
qsizetype decodePlainUtf8(char16_t* out, const char* bytes, qsizetype length) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const auto* const end = p + length;
    if (length >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return -1;
    char16_t* o = out;
    const auto follows = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            *o++ = char16_t(c);
            ++p;
        } else if (c >= 0xC2 && c < 0xE0 && end - p >= 2 && follows(p[1])) {
            *o++ = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if (c >= 0xE0 && c < 0xF0 && end - p >= 3 && follows(p[1]) && follows(p[2])) {
            const unsigned u = ((c & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
            if (u < 0x800 || (u >= 0xD800 && u < 0xE000))
                return -1;
            *o++ = char16_t(u);
            p += 3;
        } else {
            return -1;
        }
    }
    return o - out;
}

// The decoders write straight into the caller's room: the units written, or -1 when they would
// not fit.
qsizetype decodeUnicodeInto(char16_t* out, qsizetype room, const char* bytes, qsizetype length,
                            unsigned codePage) {
    if (codePage == kCpUtf8 && room >= length)
        if (const qsizetype n = decodePlainUtf8(out, bytes, length); n >= 0)
            return n;
    // Each text on its own, as QString::fromUtf8 reads UTF-8: a cut sequence at the end becomes
    // U+FFFD (in UTF-16 too, as any bad byte does in every other character set).
    QStringDecoder decoder(codePage == kCpUtf8      ? QStringConverter::Utf8
                           : codePage == kCpUtf16Le ? QStringConverter::Utf16LE
                                                    : QStringConverter::Utf16BE,
                           QStringConverter::Flag::Stateless);
    if (room < decoder.requiredSpace(length))
        return -1;
    auto* begin = reinterpret_cast<QChar*>(out);
    return decoder.appendToBuffer(begin, QByteArrayView(bytes, length)) - begin;
}

bool isUnicode(unsigned codePage) {
    return codePage == kCpUtf8 || codePage == kCpUtf16Le || codePage == kCpUtf16Be;
}

#ifdef Q_OS_WIN
// Legacy code pages have no characters outside the Basic Multilingual Plane: such a character
// (a surrogate pair) or a lone surrogate becomes one '?' before conversion, as any other
// character the code page lacks.
QString withoutSurrogates(const QString& text) {
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); }))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate()) {
            out += c;
            continue;
        }
        out += QLatin1Char('?');
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    return out;
}

QByteArray encodeLegacy(const QString& text, const CharsetConverter& cv) {
    const QString in = withoutSurrogates(text);
    if (in.isEmpty())
        return QByteArray();
    const auto* wide = reinterpret_cast<const wchar_t*>(in.utf16());
    const int units = static_cast<int>(in.size());
    // No best fit: a character the code page lacks becomes '?', never a look-alike.
    const DWORD flags = WC_NO_BEST_FIT_CHARS;
    const int size = WideCharToMultiByte(cv.codePage, flags, wide, units, nullptr, 0, "?", nullptr);
    if (size <= 0)
        throw AppError(kErrInvalidCall, QStringLiteral("AnsiCodec"),
                       QStringLiteral("Code page %1 is not available").arg(cv.codePage));
    QByteArray out(size, Qt::Uninitialized);
    WideCharToMultiByte(cv.codePage, flags, wide, units, out.data(), size, "?", nullptr);
    return out;
}

// The length of the character at p: two bytes for a lead byte of a double-byte code page.
int unitLength(unsigned codePage, const char* p, qsizetype left) {
    return left >= 2 && IsDBCSLeadByteEx(codePage, static_cast<BYTE>(*p)) ? 2 : 1;
}

qsizetype decodeLegacyInto(char16_t* out, qsizetype room, const char* bytes, qsizetype length,
                           unsigned codePage) {
    if (room <= 0)  // a room of 0 would ask for the size instead
        return -1;
    auto* wide = reinterpret_cast<wchar_t*>(out);
    const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(length), wide,
                                      static_cast<int>(room));
    if (n > 0)
        return n;
    if (GetLastError() == ERROR_INSUFFICIENT_BUFFER)
        return -1;
    // Some sequence has no character: convert character by character, U+FFFD for each bad one.
    qsizetype at = 0;
    for (qsizetype i = 0; i < length;) {
        const int len = unitLength(codePage, bytes + i, length - i);
        wchar_t w[2];
        const int got = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes + i, len, w, 2);
        if (at + std::max(got, 1) > room)
            return -1;
        if (got > 0) {
            std::copy_n(w, got, out + at);
            at += got;
            i += len;
        } else {
            out[at++] = u'\uFFFD';
            i += 1;
        }
    }
    return at;
}
#else
iconv_t openIconv(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw AppError(
            kErrInvalidCall, QStringLiteral("AnsiCodec"),
            QStringLiteral("No converter from %1 to %2").arg(QLatin1String(from), QLatin1String(to)));
    return cd;
}

// Converts with an open iconv converter, from its initial state; unconvertible input is replaced
// so that nothing is ever silently lost without a mark ('?' when encoding, U+FFFD when decoding).
QByteArray iconvRun(iconv_t cd, const char* data, size_t length, const char* bad, size_t badLength,
                    int unitIn) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    QByteArray out;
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
    return out;
}

QByteArray iconvConvert(const char* to, const char* from, const char* data, size_t length, const char* bad,
                        size_t badLength, int unitIn) {
    iconv_t cd = openIconv(to, from);
    try {
        QByteArray out = iconvRun(cd, data, length, bad, badLength, unitIn);
        iconv_close(cd);
        return out;
    } catch (...) {
        iconv_close(cd);
        throw;
    }
}

QByteArray encodeLegacy(const QString& text, const CharsetConverter& cv) {
    // From UTF-32 so that one bad character is replaced by exactly one '?'.
    const QList<uint> ucs4 = text.toUcs4();
    return iconvConvert(cv.iconvName, "UTF-32LE", reinterpret_cast<const char*>(ucs4.constData()),
                        static_cast<size_t>(ucs4.size()) * 4, "?", 1, 4);
}

constexpr char kUtf16LeReplacement[] = "\xFD\xFF";  // U+FFFD

iconv_t openDecoder(const CharsetConverter& cv) { return openIconv("UTF-16LE", cv.iconvName); }

// From the converter's initial state; a byte that starts no character becomes U+FFFD.
qsizetype decodeLegacyInto(iconv_t cd, char16_t* out, qsizetype room, const char* bytes, qsizetype length) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes);
    size_t inLeft = static_cast<size_t>(length);
    char* o = reinterpret_cast<char*>(out);
    size_t oLeft = static_cast<size_t>(room) * 2;
    while (inLeft > 0 && iconv(cd, &in, &inLeft, &o, &oLeft) == static_cast<size_t>(-1)) {
        // EILSEQ or EINVAL: replace one byte and go on.
        if (errno == E2BIG || oLeft < 2)
            return -1;
        std::memcpy(o, kUtf16LeReplacement, 2);
        o += 2;
        oLeft -= 2;
        ++in;
        --inLeft;
    }
    return (o - reinterpret_cast<char*>(out)) / 2;
}
#endif

QByteArray encode(const QString& text, const CharsetConverter& cv) {
    return isUnicode(cv.codePage) ? encodeUnicode(text, cv.codePage) : encodeLegacy(text, cv);
}

}  // namespace

CharsetDecoder::CharsetDecoder(const QByteArray& mysqlCharset) : converter_(ConverterFor(mysqlCharset)) {}

CharsetDecoder::~CharsetDecoder() {
#ifndef Q_OS_WIN
    if (iconv_)
        iconv_close(static_cast<iconv_t>(iconv_));
#endif
}

qsizetype CharsetDecoder::decodeInto(char16_t* out, qsizetype room, const char* bytes, qsizetype length) {
    if (!bytes || length <= 0)
        return 0;
    if (isUnicode(converter_.codePage))
        return decodeUnicodeInto(out, room, bytes, length, converter_.codePage);
#ifdef Q_OS_WIN
    return decodeLegacyInto(out, room, bytes, length, converter_.codePage);
#else
    if (!iconv_)
        iconv_ = openDecoder(converter_);
    return decodeLegacyInto(static_cast<iconv_t>(iconv_), out, room, bytes, length);
#endif
}

QString CharsetDecoder::decode(const char* bytes, qsizetype length) {
    if (!bytes || length <= 0)
        return QString();
    const qsizetype n = decodeGrowing(
        [this](qsizetype room) {
            if (room > scratch_.size())
                scratch_.resize(room);
            return scratch_.data();
        },
        bytes, length);
    return QString(reinterpret_cast<const QChar*>(scratch_.constData()), n);
}

std::span<const CharsetConverter> CharsetConverters() { return kConverters; }

unsigned AnsiCodePage() {
#ifdef Q_OS_WIN
    return GetACP();
#else
    return 949;
#endif
}

const CharsetConverter& ConverterFor(const QByteArray& mysqlCharset) {
    const QByteArray name = mysqlCharset.trimmed().toLower();
    if (name == "ansi")
        return ansiConverter();
    for (const CharsetConverter& cv : kConverters)
        if (name == cv.name)
            return cv;
    throw AppError(kErrInvalidCall, QStringLiteral("AnsiCodec"),
                   QStringLiteral("Unknown character set \"%1\"").arg(QString::fromLatin1(mysqlCharset)));
}

QByteArray EncodeCharset(const QString& text, const QByteArray& mysqlCharset) {
    return encode(text, ConverterFor(mysqlCharset));
}

QString DecodeCharset(const char* bytes, qsizetype length, const QByteArray& mysqlCharset) {
    return CharsetDecoder(mysqlCharset).decode(bytes, length);
}

QByteArray ToAnsi(const QString& text) { return encode(text, ansiConverter()); }

QString FromAnsi(const QByteArray& bytes) { return FromAnsi(bytes.constData(), bytes.size()); }

QString FromAnsi(const char* bytes, qsizetype length) { return CharsetDecoder("ansi").decode(bytes, length); }

}  // namespace platform
