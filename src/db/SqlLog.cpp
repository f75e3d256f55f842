/*
 * Writes timed SQL records to three files whose paths and slow threshold live in the one
 * SqlLogState that sqlLog returns; SetSqlLogNames must run before any writer, or those paths are
 * empty. The writers form a chain by level: WriteSQLLog writes the daily file and hands its record
 * to WriteSQLLogFull, which writes the hourly file and hands it to WriteSQLLogSlow.
 * WriteSQLLogSlow writes only when elapsed reaches slowTime. A level too low for a writer skips
 * straight down the chain, so the slow check happens at every level. Each record is built and
 * hex-encoded once, by EncodeLogLine, and that same text reaches every file.
 */
#include "db/SqlLog.h"

#include "platform/AnsiCodec.h"
#include "platform/AppError.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/FileErrors.h"
#include "platform/Settings.h"
#include "util/VbConvert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace db {

namespace {

// Settings live under the application title (the title Main stores in AppTitle), section "Config".
const QString kConfig = QStringLiteral("Config");

QString logFolder() { return platform::AppInfo::programPath(QStringLiteral("log")); }

// Appends one line; a file that can't be opened or written raises, as a failed file write does.
void appendLine(const QString& path, const QString& encoded) {
    // toLatin1 loses nothing here because EncodeLogLine's output is hex digits only; each record
    // ends with CRLF.
    platform::AppendToFile(path, encoded.toLatin1() + "\r\n", QStringLiteral("modMySQL_Func"));
    // Reached only after AppendToFile returns, so a write that raises leaves failing as it was.
    sqlLog().failing = false;
}

// Tab-separated fields: the timestamp as yyMMddHHmmss, the elapsed seconds, the statement with a
// semicolon added, then the count after an arrow.
QString buildRecord(const QString& sql, const QString& count, double elapsed) {
    return platform::Now().toString(QStringLiteral("yyMMddHHmmss")) + QLatin1Char('\t') +
           util::NumberText(elapsed) + QLatin1Char('\t') + sql + QStringLiteral(";\t -> ") + count;
}

// With encoded true the caller passes a finished record and count and elapsed are ignored; this is
// how one record built at the top of the chain goes to every file unchanged.
QString recordOf(const QString& sqlOrRecord, const QString& count, double elapsed, bool encoded) {
    return encoded ? sqlOrRecord : EncodeLogLine(buildRecord(sqlOrRecord, count, elapsed));
}

}  // namespace

// Function-local static, made on first use: one log state for the whole program.
SqlLogState& sqlLog() {
    static SqlLogState state;
    return state;
}

void SetSqlLogNames() {
    SqlLogState& s = sqlLog();
    // Month and day only, with no year, so the same names come round again each year;
    // MaintainSqlLogFolder deletes such leftovers.
    const QString base =
        logFolder() + QStringLiteral("/SQLLog_") + platform::Now().toString(QStringLiteral("MMdd"));
    s.dailyPath = base + QStringLiteral(".dat");
    s.fullPrefix = base + QStringLiteral("_full_");
    s.slowPath = base + QStringLiteral("_slow.dat");
    // Read as text with the default 3 and converted by Val; the slow log takes a record whose
    // elapsed is at least this many seconds.
    s.slowTime = util::Val(platform::GetSetting(platform::AppInfo::title(), kConfig,
                                                QStringLiteral("SQLSlowTime"), QStringLiteral("3")));
}

void MaintainSqlLogFolder() {
    const SqlLogState& s = sqlLog();
    const QString today = platform::Now().toString(QStringLiteral("yyyy-MM-dd"));
    QDir folder(logFolder());
    if (folder.exists()) {
        // SQLLogLast holds the last day the folder was cleaned; a match means today's files may
        // already hold records, so nothing is deleted.
        if (platform::GetSetting(platform::AppInfo::title(), kConfig, QStringLiteral("SQLLogLast")) == today)
            return;
        // Files of this month and day are left from an earlier year.
        QStringList doomed{s.dailyPath, s.slowPath};
        // entryList matches names only, so the prefix is cut to its file name; every hourly file
        // of this month and day matches prefix*.dat.
        const QString prefix = QFileInfo(s.fullPrefix).fileName();
        for (const QString& name : folder.entryList({prefix + QStringLiteral("*.dat")}, QDir::Files))
            doomed.append(folder.filePath(name));
        // Files that don't exist are skipped; one that can't be removed raises before SQLLogLast
        // is saved, so the cleaning is tried again next time.
        for (const QString& path : doomed)
            if (QFileInfo::exists(path) && !QFile::remove(path))
                throw platform::AppError(platform::kErrPathFileAccess, QStringLiteral("modMySQL_Func"));
    } else {
        // A new folder holds no old files, so there is nothing to delete.
        platform::MakeFolder(folder.path(), QStringLiteral("modMySQL_Func"));
    }
    platform::SaveSetting(platform::AppInfo::title(), kConfig, QStringLiteral("SQLLogLast"), today);
}

void WriteSQLLog(const QString& sql, const QString& count, double elapsed) {
    const SqlLogState& s = sqlLog();
    // Level 0 or below writes neither the daily nor the full record; the slow log still gets its
    // check.
    if (s.level <= 0) {
        WriteSQLLogSlow(sql, count, elapsed, false);
        return;
    }
    // Encoded once here and passed on with encoded true, so the full and slow logs get the same
    // text, timestamp included.
    const QString record = EncodeLogLine(buildRecord(sql, count, elapsed));
    appendLine(s.dailyPath, record);
    WriteSQLLogFull(record, QString(), elapsed, true);
}

void WriteSQLLogFull(const QString& sqlOrRecord, const QString& count, double elapsed, bool encoded) {
    const SqlLogState& s = sqlLog();
    if (s.level <= 1) {
        WriteSQLLogSlow(sqlOrRecord, count, elapsed, encoded);
        return;
    }
    const QString record = recordOf(sqlOrRecord, count, elapsed, encoded);
    // One file per hour: the prefix plus the two-digit hour, so a record at hour 09 goes to the
    // file ending _full_09.dat.
    appendLine(s.fullPrefix + platform::Now().toString(QStringLiteral("HH")) + QStringLiteral(".dat"),
               record);
    WriteSQLLogSlow(record, QString(), elapsed, true);
}

void WriteSQLLogSlow(const QString& sqlOrRecord, const QString& count, double elapsed, bool encoded) {
    const SqlLogState& s = sqlLog();
    // With slowTime 3, a 2.9 s statement is skipped and a 3.0 s one is written.
    if (elapsed < s.slowTime)
        return;
    appendLine(s.slowPath, recordOf(sqlOrRecord, count, elapsed, encoded));
}

void WriteSQLLogNote(const QString& note, double elapsed) {
    // Goes straight to the slow log with count "0", past both the level and the threshold checks.
    appendLine(sqlLog().slowPath, EncodeLogLine(buildRecord(note, QStringLiteral("0"), elapsed)));
}

// Each UTF-16 unit below 0x80 is its own code; any other character goes through ToAnsi, and a
// two-byte result is read with its first byte high, while an empty one becomes '?'.
QString EncodeLogLine(const QString& line) {
    QString out;
    out.reserve(line.size() * 4);
    for (qsizetype i = 0; i < line.size(); ++i) {
        unsigned code;
        const char16_t c = line.at(i).unicode();
        if (c < 0x80) {
            code = c;
        } else {
            // A surrogate pair is one character, which the code page lacks.
            qsizetype len = 1;
            if (QChar::isHighSurrogate(c) && i + 1 < line.size() && line.at(i + 1).isLowSurrogate())
                len = 2;
            const QByteArray b = platform::ToAnsi(line.mid(i, len));
            i += len - 1;
            // A result longer than two bytes keeps only its first two bytes.
            code = b.size() >= 2 ? (static_cast<unsigned char>(b[0]) << 8) | static_cast<unsigned char>(b[1])
                                 : (b.isEmpty() ? unsigned('?') : static_cast<unsigned char>(b[0]));
        }
        QString h = QString::number(code, 16).toUpper();
        if (h.size() == 1)
            h = QStringLiteral("000") + h;
        else if (h.size() == 2)
            h = h + QStringLiteral("00");
        else if (h.size() == 3)
            h = QLatin1Char('0') + h;
        // The two byte halves are swapped, so the code B0A1 is written as A1B0.
        out += h.mid(2, 2) + h.left(2);
    }
    return out;
}

}  // namespace db
