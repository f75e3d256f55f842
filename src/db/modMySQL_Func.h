// The program's long-lived database session: one connection for writes and, when a second
// server is named, one for reads; the statement helpers time every statement for the SQL logs.
#pragma once

#include "db/Recordset.h"
#include "db/RowTexts.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class cMySQL;

// Opens the session (replacing an earlier one). logLevel: 0 writes slow statements only,
// 1 adds the daily log of changes, 2 adds the hourly full log. secondHost, when not empty and not
// host, is the licensing server's read replica (MariaDB, GTID replication): the reads go to it, the
// writes stay on host; a replica that can't serve a read (unreachable, not replicating, behind the
// session's last write for longer than the ReplicaWaitMs setting) is passed over for host, silently
// but for the SQL log and DBReadNote, and tried again at the next DBReadRows. Its failed connect
// shows nothing; the result is host's connect.
bool DBInit(const QString& host, const QString& user, const QString& password, const QString& database,
            const QString& secondHost, int logLevel, const QString& charSet);
// A changing statement on connection 0: the affected rows, never below 0.
// The statement's log record follows; a log that can't be written is reported (once per spell of
// failures, through the UI service) and changes nothing of the result.
long DBExecute(const QString& sql, bool Silent = false, long unused = 0);
// A reading statement on the read connection: the row count (-1 after a failed statement);
// rs receives the Recordset or none. Logged as DBExecute's statements are.
long DBOpenRecordset(std::unique_ptr<Recordset>& rs, const QString& sql);
void CloseRecordset(std::unique_ptr<Recordset>& rs);
// A reading statement on the read connection whose rows go to onRow one by one as they arrive,
// nothing of the result kept (for long lists): the row count, -1 after a failed statement. A
// connection lost while the rows come is remade once and the statement sent again from its first
// row, onRestart (when given) hearing of it first; without onRestart such a loss is reported.
// Logged as DBExecute's statements are; the time runs until the last row has been taken.
long DBReadRows(const QString& sql, const std::function<void(const RowView& values)>& onRow,
                const std::function<void()>& onRestart = {});
// The version of the component that supplies Recordset; "" when missing.
QString GetMDACVersion();

// The session's connection (0: writes, 1: reads when made); nullptr before DBInit.
cMySQL* DBConnection(int index = 0);
// Index of the connection used for reading.
int DBReadIndex();
// While reads go to the licensing server because the read replica could not serve them: a short
// note for the window's status area saying so; empty otherwise (and without a replica).
QString DBReadNote();

}  // namespace db
