// Text in legacy code pages: the system ANSI code page (code page 949, Korean, outside Windows;
// the system's own, GetACP, on Windows) and the character sets of database connections.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVarLengthArray>

#include <span>

namespace platform {

QByteArray ToAnsi(const QString& text);     // a character the code page lacks becomes '?'
QString FromAnsi(const QByteArray& bytes);  // a byte sequence the code page lacks becomes U+FFFD
QString FromAnsi(const char* bytes, qsizetype length);

// Which converter serves a character set named as the MySQL client library names it.
// Windows converts through MultiByteToWideChar/WideCharToMultiByte with the code page,
// elsewhere iconv converts with the iconv name; both name the same table, so 949 (a superset of
// EUC-KR with every Hangul syllable) serves euckr on both. UTF-8 and UTF-16 go through Qt's
// Unicode converters everywhere.
struct CharsetConverter {
    const char* name;       // MySQL's name, lower case ("euckr")
    unsigned codePage;      // Windows code page (949)
    const char* iconvName;  // iconv's name for the same table ("CP949")
};
std::span<const CharsetConverter> CharsetConverters();
// The converter for a name, matched without regard to case ("ansi": the system ANSI code page);
// an unknown name raises error 5 (invalid procedure call): text is never sent in a guessed
// character set.
const CharsetConverter& ConverterFor(const QByteArray& mysqlCharset);
// The system ANSI code page: GetACP() on Windows, 949 elsewhere.
unsigned AnsiCodePage();

QByteArray EncodeCharset(const QString& text, const QByteArray& mysqlCharset);
QString DecodeCharset(const char* bytes, qsizetype length, const QByteArray& mysqlCharset);

// Decodes many texts of one character set, the values of a result: the converter is found, and
// outside Windows opened, once instead of for every text. Decodes as DecodeCharset does.
class CharsetDecoder {
public:
    explicit CharsetDecoder(const QByteArray& mysqlCharset);  // an unknown name raises error 5
    ~CharsetDecoder();
    CharsetDecoder(const CharsetDecoder&) = delete;
    CharsetDecoder& operator=(const CharsetDecoder&) = delete;

    QString decode(const char* bytes, qsizetype length);
    // Decodes into `out`, which has room for `room` UTF-16 units, with no allocation: the units
    // written, or -1 (nothing to use) when they don't fit. roomFor(length) is enough for every
    // character set here; a caller that gets -1 may try again with more.
    qsizetype decodeInto(char16_t* out, qsizetype room, const char* bytes, qsizetype length);
    static qsizetype roomFor(qsizetype length) { return length + 2; }
    // Decodes into the room `reserve(room)` gives (a char16_t* with room for `room` units),
    // asking again for twice as much until the text fits: the units written.
    template <typename Reserve>
    qsizetype decodeGrowing(Reserve reserve, const char* bytes, qsizetype length) {
        for (qsizetype room = roomFor(length);; room *= 2)
            if (const qsizetype n = decodeInto(reserve(room), room, bytes, length); n >= 0)
                return n;
    }

private:
    const CharsetConverter& converter_;
    void* iconv_ = nullptr;  // outside Windows, for a legacy code page: opened at the first text
    QVarLengthArray<char16_t, 256> scratch_;  // decode()'s room
};

}  // namespace platform
