/*
 * Reads and writes profile files as lines of ANSI bytes, converting names and values with FromAnsi
 * and ToAnsi. A lookup scans the lines for the first section with a matching name and stops at the
 * next header. A write edits the line list and replaces the whole file through
 * ReplaceFileContents. WritePrivateProfileString wraps WriteProfileString and turns its AppError
 * into false.
 */
#include "platform/ProfileFile.h"

#include "platform/AnsiCodec.h"
#include "platform/AppError.h"
#include "platform/FileErrors.h"

#include <QFile>
#include <QList>

namespace platform {

namespace {

QList<QByteArray> readLines(const QString& filePath) {
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A file that can't be opened reads as no lines, so a read gives the default and a write
    // creates the file; the empty item after a final newline is dropped.
    QList<QByteArray> lines = f.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

// The section name of a "[name]" line, or nothing.
bool sectionOf(const QByteArray& line, QByteArray* name) {
    const QByteArray t = line.trimmed();
    if (!t.startsWith('['))
        return false;
    const qsizetype close = t.indexOf(']');
    *name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    return true;
}

bool keyOf(const QByteArray& line, QByteArray* key, QByteArray* value) {
    // Only the first '=' splits, so a value may contain more of them.
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    *value = line.mid(eq + 1).trimmed();
    return true;
}

bool sameName(const QByteArray& a, const QString& b) {
    return FromAnsi(a).compare(b, Qt::CaseInsensitive) == 0;
}

// Cuts to at most maxBytes without splitting a double-byte character.
QByteArray cutAnsi(const QByteArray& value, int maxBytes) {
    if (maxBytes <= 0)
        return {};
    if (value.size() <= maxBytes)
        return value;
    qsizetype i = 0;
    while (i < maxBytes) {
        // A byte from 0x81 up starts a double-byte character unless it is the last byte; with
        // maxBytes 3, "ab" followed by one such pair gives "ab".
        const int step = (static_cast<unsigned char>(value[i]) >= 0x81 && i + 1 < value.size()) ? 2 : 1;
        if (i + step > maxBytes)
            break;
        i += step;
    }
    return value.left(i);
}

}  // namespace

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                int bufferSize, const QString& filePath) {
    QByteArray found;
    bool have = false;
    bool inSection = false;
    for (const QByteArray& line : readLines(filePath)) {
        QByteArray name;
        if (sectionOf(line, &name)) {
            // Only the first matching section is searched; the next header ends it, even when a
            // later section has the same name.
            if (inSection)
                break;
            inSection = sameName(name, section);
            continue;
        }
        QByteArray k, v;
        if (inSection && keyOf(line, &k, &v) && sameName(k, key)) {
            found = v;
            have = true;
            break;
        }
    }
    // The default is trimmed and cut like a found value, but it keeps any quotes.
    QByteArray value = have ? found : ToAnsi(defaultValue).trimmed();
    // A value in matching quotes is given without them.
    if (have && value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    // A bufferSize of 1 or less gives an empty value.
    return FromAnsi(cutAnsi(value, bufferSize - 1));
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& filePath) {
    try {
        WriteProfileString(section, key, value, filePath, QString());
        return true;
    } catch (const AppError&) {
        return false;
    }
}

void WriteProfileString(const QString& section, const QString& key, const QString& value,
                        const QString& filePath, const QString& source) {
    QList<QByteArray> lines = readLines(filePath);
    const QByteArray newLine = ToAnsi(key) + '=' + ToAnsi(value);
    qsizetype sectionStart = -1;  // index of the section line
    qsizetype insertAt = -1;      // after the last non-blank line of the section
    bool done = false;
    for (qsizetype i = 0; i < lines.size() && !done; ++i) {
        QByteArray name;
        if (sectionOf(lines[i], &name)) {
            if (sectionStart >= 0)
                break;
            if (sameName(name, section)) {
                sectionStart = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        QByteArray k, v;
        if (keyOf(lines[i], &k, &v) && sameName(k, key)) {
            lines[i] = newLine;
            done = true;
        } else if (!lines[i].trimmed().isEmpty()) {
            // New keys go after the section's last non-blank line, before the blank lines that
            // part it from the next section: with the header at 0, keys at 1 and 2 and a blank at
            // 3, the key is inserted at 3.
            insertAt = i + 1;
        }
    }
    if (!done) {
        if (sectionStart < 0) {
            // A missing section is added at the end of the file, with the key under it.
            lines.append('[' + ToAnsi(section) + ']');
            lines.append(newLine);
        } else {
            lines.insert(insertAt, newLine);
        }
    }
    QByteArray text;
    for (const QByteArray& l : lines)
        text += l + "\r\n";
    ReplaceFileContents(filePath, text, source);
}

}  // namespace platform
