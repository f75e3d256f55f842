#include "db/modMySQL_Func.h"

#include "BuiltIn.h"
#include "db/ReadReplica.h"
#include "db/SqlLog.h"
#include "db/cMySQL.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/UiService.h"
#include "util/VbConvert.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace db {

namespace {

std::unique_ptr<cMySQL> gDBConn[2];
int gDBIndex = 0;
QString gDBName;
// What is known of connection 1 between reads while it is the licensing server's read replica.
ReadReplica gReplica;

const QString kModule = QStringLiteral("modMySQL_Func");

// Writes a statement's log record. A log that can't be written leaves the statement's result as
// it is: its failure is shown once, when the log starts failing, and again only after a write has
// succeeded in between (or a new DBInit), not for every statement.
template <typename Write>
void writeLog(const QString& procedure, Write&& write) {
    try {
        write();
    } catch (const std::exception& e) {
        if (sqlLog().failing)
            return;
        sqlLog().failing = true;
        platform::ShowProcError(e, procedure, kModule);
    }
}

double secondsSince(uint32_t t0) {
    return static_cast<double>(static_cast<uint32_t>(platform::GetTickCount() - t0)) / 1000.0;
}

bool prerequisitePresent() {
    const QString v = GetMDACVersion();
    if (util::Val(v.left(3)) >= 2)
        return true;
    const QString text =
        QStringLiteral(
            "MDAC(Microsoft Data Access Components)가 설치 되어 있지 않거나 버전이 낮습니다.(현재Ver:") +
        v + QStringLiteral(")\r\n당사 홈페이지에서 다운로드하여 설치하세요.\r\n지금 다운로드 하시겠습니까?");
    if (platform::ui().msgBox(text, platform::kYesNo | platform::kQuestion, QStringLiteral("MDAC누락")) ==
        platform::kAnswerYes)
        platform::ui().openWithShell(QStringLiteral("http://") + QLatin1String(builtin::kInstallerHost) +
                                     QStringLiteral("/download/mdac.exe"));
    return false;
}

}  // namespace

bool DBInit(const QString& host, const QString& user, const QString& password, const QString& database,
            const QString& secondHost, int logLevel, const QString& charSet) {
    bool result = false;
    try {
        gDBIndex = 0;
        gReplica = ReadReplica(ReplicaWaitMsSetting());
        sqlLog().level = logLevel;
        sqlLog().failing = false;
        if (!prerequisitePresent())
            return false;
        gDBConn[0].reset();
        gDBConn[1].reset();
        gDBConn[0] = std::make_unique<cMySQL>();
        result = gDBConn[0]->real_connect(
            {.host = host, .user = user, .passwd = password, .db = database, .sCharSet = charSet});
        SetSqlLogNames();
        MaintainSqlLogFolder();
        gDBName = database;
        if (!secondHost.isEmpty() && secondHost != host) {
            // The read replica: a failure shows nothing (the reads go to the licensing server and
            // the next one tries again), and the session stands on the licensing server's connect.
            gDBIndex = 1;
            gDBConn[1] = std::make_unique<cMySQL>();
            gDBConn[1]->real_connect(
                {.host = secondHost, .user = user, .passwd = password, .db = database, .NoErrMsg = true});
        }
        return result;
    } catch (const std::exception& e) {
        platform::ShowProcError(e, QStringLiteral("DBInit"), kModule);
        return result;
    }
}

long DBExecute(const QString& sql, bool Silent, long /*unused*/) {
    cMySQL* conn = gDBConn[0].get();
    if (!conn)
        throw platform::AppError(platform::kErrObjectNotSet, kModule);
    const uint32_t t0 = platform::GetTickCount();
    std::unique_ptr<Recordset> rs = conn->query(sql, Silent);
    const double elapsed = secondsSince(t0);
    const long n = conn->lastQueryFailed() ? -1 : conn->affected_rows();
    CloseRecordset(rs);
    writeLog(QStringLiteral("DBExecute"), [&] { WriteSQLLog(sql, QString::number(n), elapsed); });
    // A change the replica must have applied before it serves the next read. A statement that
    // failed may still have changed something (a lost connection after the commit).
    if (gDBIndex == 1 && !conn->lastQueryCancelled())
        gReplica.noteWrite(*conn);
    return n < 0 ? 0 : n;
}

namespace {

// Runs a read on the replica when it may serve it, else (or when its statement fails there) on
// the licensing server, not silently, with the miss in the SQL log. read(connection, Silent) runs
// the statement and gives its count, -1 after a failure; mayMove() says whether a read that failed
// on the replica may still go to the licensing server. Each statement sent is logged.
long routedRead(const QString& procedure, const QString& sql, const std::function<long(cMySQL&, bool)>& read,
                const std::function<bool()>& mayMove) {
    cMySQL* primary = gDBConn[0].get();
    cMySQL* replica = gDBConn[1].get();
    if (!primary || !replica)
        throw platform::AppError(platform::kErrObjectNotSet, kModule);
    const auto timed = [&](cMySQL& c, bool Silent) {
        const uint32_t t0 = platform::GetTickCount();
        const long result = read(c, Silent);
        const double elapsed = secondsSince(t0);
        writeLog(procedure, [&] { WriteSQLLogFull(sql, QString::number(result), elapsed, false); });
        return result;
    };
    if (!gReplica.skipping()) {
        const uint32_t t0 = platform::GetTickCount();
        bool cancelled = false;
        if (gReplica.ready(*replica, *primary, cancelled)) {
            const long result = timed(*replica, true);
            if (!replica->lastQueryFailed()) {
                gReplica.served();
                return result;
            }
            if (replica->lastQueryCancelled())
                return -1;
            gReplica.readFailed(*replica);
        } else if (cancelled) {
            return -1;
        }
        const double lost = secondsSince(t0);
        const QString note = gReplica.logNote(replica->host(), primary->host());
        writeLog(procedure, [&] { WriteSQLLogNote(note, lost); });
        if (!mayMove())
            return -1;
    }
    return timed(*primary, false);
}

}  // namespace

long DBOpenRecordset(std::unique_ptr<Recordset>& rs, const QString& sql) {
    rs.reset();
    if (gDBIndex == 1) {
        return routedRead(
            QStringLiteral("DBOpenRecordset"), sql,
            [&](cMySQL& c, bool Silent) {
                rs = c.query(sql, Silent);
                const long result = c.lastQueryFailed() ? -1 : c.affected_rows();
                c.free_result();
                if (result < 0)
                    rs.reset();
                return result;
            },
            [] { return true; });
    }
    cMySQL* conn = gDBConn[gDBIndex].get();
    if (!conn)
        throw platform::AppError(platform::kErrObjectNotSet, kModule);
    const uint32_t t0 = platform::GetTickCount();
    rs = conn->query(sql, false);
    const double elapsed = secondsSince(t0);
    // A statement whose result could not be delivered counts as failed, whatever the library's count.
    const long result = conn->lastQueryFailed() ? -1 : conn->affected_rows();
    writeLog(QStringLiteral("DBOpenRecordset"),
             [&] { WriteSQLLogFull(sql, QString::number(result), elapsed, false); });
    conn->free_result();
    return result;
}

long DBReadRows(const QString& sql, const std::function<void(const RowView& values)>& onRow,
                const std::function<void()>& onRestart) {
    if (gDBIndex == 1) {
        // A list read (F5) tries the replica again, whatever the reads before it met.
        gReplica.startOver();
        long handedOver = 0;
        return routedRead(
            QStringLiteral("DBReadRows"), sql,
            [&](cMySQL& c, bool Silent) {
                if (handedOver > 0 && onRestart)  // the replica's rows so far are void
                    onRestart();
                handedOver = 0;
                return c.queryRows(
                    sql,
                    [&](const RowView& values) {
                        ++handedOver;
                        onRow(values);
                    },
                    onRestart ? std::function<void()>([&] {
                        handedOver = 0;
                        onRestart();
                    })
                              : std::function<void()>(),
                    Silent);
            },
            [&] { return handedOver == 0 || bool(onRestart); });
    }
    cMySQL* conn = gDBConn[gDBIndex].get();
    if (!conn)
        throw platform::AppError(platform::kErrObjectNotSet, kModule);
    // The time runs until the last row has been taken, so it includes what onRow does with each.
    const uint32_t t0 = platform::GetTickCount();
    const long result = conn->queryRows(sql, onRow, onRestart);
    const double elapsed = secondsSince(t0);
    writeLog(QStringLiteral("DBReadRows"),
             [&] { WriteSQLLogFull(sql, QString::number(result), elapsed, false); });
    return result;
}

void CloseRecordset(std::unique_ptr<Recordset>& rs) {
    if (!rs)
        return;
    if (rs->State() == 1)
        rs->Close();
    rs.reset();
}

QString GetMDACVersion() {
#ifdef Q_OS_WIN
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\DataAccess", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return QString();
    char buffer[255] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    const LONG rc = RegQueryValueExA(key, "Version", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return QString();
    buffer[sizeof buffer - 1] = '\0';
    return QString::fromLocal8Bit(buffer);
#else
    // Recordset is built into the program here, so the component is always present.
    return QStringLiteral("2.8");
#endif
}

cMySQL* DBConnection(int index) {
    if (index < 0 || index > 1)
        return nullptr;
    return gDBConn[index].get();
}

int DBReadIndex() { return gDBIndex; }

QString DBReadNote() {
    if (gDBIndex != 1 || !gDBConn[1])
        return QString();
    return gReplica.windowNote(gDBConn[1]->host());
}

}  // namespace db
