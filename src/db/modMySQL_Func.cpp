#include "db/modMySQL_Func.h"

#include "BuiltIn.h"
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
            gDBIndex = 1;
            gDBConn[1] = std::make_unique<cMySQL>();
            result = gDBConn[1]->real_connect(
                {.host = secondHost, .user = user, .passwd = password, .db = database});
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
    return n < 0 ? 0 : n;
}

long DBOpenRecordset(std::unique_ptr<Recordset>& rs, const QString& sql) {
    rs.reset();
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

}  // namespace db
