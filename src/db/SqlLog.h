// The SQL timing logs in the folder "log" beside the program: a daily log, an hourly full log and
// a slow log, one hex-encoded record per statement.
#pragma once

#include <QString>

namespace db {

struct SqlLogState {
    int level = 0;         // gSQLLogLevel
    double slowTime = 3;   // gSQLSlowTime, seconds
    QString dailyPath;     // .../log/SQLLog_mmdd.dat
    QString fullPrefix;    // .../log/SQLLog_mmdd_full_
    QString slowPath;      // .../log/SQLLog_mmdd_slow.dat
    bool failing = false;  // a write failure was reported and no write has succeeded since
};
SqlLogState& sqlLog();

// Names the three logs after the current date and reads the slow threshold.
void SetSqlLogNames();
// Cleans the log folder once a day (files of the same date in an earlier year) or creates it.
// Raises when the folder can't be made or a file can't be deleted.
void MaintainSqlLogFolder();

// The writers by level; they raise when a log file can't be written. A write that succeeds clears
// failing.
void WriteSQLLog(const QString& sql, const QString& count, double elapsed);
void WriteSQLLogFull(const QString& sqlOrRecord, const QString& count, double elapsed, bool encoded);
void WriteSQLLogSlow(const QString& sqlOrRecord, const QString& count, double elapsed, bool encoded);

// A note of the session's (a read that went to the licensing server instead of the replica, and
// why), as an SQL comment in place of a statement, with the time it cost: to the slow log whatever
// the level and the time, for the slow log is the one written at every level.
void WriteSQLLogNote(const QString& note, double elapsed);

// Four hex digits per character (its ANSI code, byte pairs swapped).
QString EncodeLogLine(const QString& line);

}  // namespace db
