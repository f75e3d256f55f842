/*
 * Decodes Base64 text into a string of 8-bit characters. A table maps each ASCII character to its
 * 6-bit value, and every four values give three output characters. A thrown error is caught, shown
 * in a message box with its number and description, and turned into an empty result.
 */
#include "util/modRadix64.h"

#include "platform/AppError.h"
#include "platform/UiService.h"

#include <array>

namespace util {

namespace {

std::array<int, 256> decodeTable() {
    std::array<int, 256> t;
    // -1 marks every character outside the alphabet, which DecodeStr rejects with the overflow
    // error.
    t.fill(-1);
    for (int i = 0; i < 26; ++i) {
        t[static_cast<size_t>('A' + i)] = i;
        t[static_cast<size_t>('a' + i)] = 26 + i;
    }
    for (int i = 0; i < 10; ++i)
        t[static_cast<size_t>('0' + i)] = 52 + i;
    t['+'] = 62;
    t['/'] = 63;
    t['='] = 64;  // padding
    return t;
}

// Writes into the output without growing it, as the fixed-size buffer does.
void put(QString& out, qsizetype pos, int byte) {
    if (pos >= 0 && pos < out.size())
        out[pos] = QChar(static_cast<char16_t>(byte & 0xFF));
}

}  // namespace

QString DecodeStr(const QString& text) {
    try {
        const std::array<int, 256> table = decodeTable();
        // Sized for three characters per four input characters, e.g. 8 characters give 6; a last
        // group of fewer than four never reaches k == 4 and adds nothing.
        QString out(text.size() / 4 * 3, QLatin1Char(' '));
        qsizetype n = 0;
        int s[4];
        int k = 0;
        for (const QChar ch : text) {
            // Everything beyond ASCII is either above 255 in the ANSI code page or not in the table.
            const int v = ch.unicode() < 256 ? table[ch.unicode()] : -1;
            if (v < 0)
                throw platform::AppError(platform::kErrOverflow);
            s[k++] = v;
            if (k < 4)
                continue;
            k = 0;
            // The four 6-bit values make 24 bits split into three bytes: "TWFu" gives 19, 22, 5,
            // 46, and these give 77, 97, 110.
            put(out, n, ((s[0] & 63) << 2) | ((s[1] >> 4) & 3));
            put(out, n + 1, ((s[1] & 15) << 4) | ((s[2] >> 2) & 15));
            put(out, n + 2, ((s[2] & 3) << 6) | s[3]);
            // Padding in the last place keeps one character less, so the position moves on by two.
            if (s[3] == 64) {
                out.chop(1);
                n += 2;
            } else {
                n += 3;
            }
            // Padding in the third place as well drops one more character.
            if (s[2] == 64) {
                out.chop(1);
                n -= 1;
            }
        }
        return out;
    } catch (const std::exception& ex) {
        const platform::AppError e = platform::AppError::from(ex);
        platform::ui().msgBox(
            QStringLiteral("Error %1 (%2) in procedure DecodeStr").arg(e.number()).arg(e.description()),
            platform::kOkOnly, QString());
        return QString();
    }
}

}  // namespace util
