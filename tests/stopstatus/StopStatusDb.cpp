/*
 * Seeds and reads back the license database that the stop-status tests query. Building the object
 * resets all tables. The adders and readers build SQL text in which every string value passes
 * through Literal, and they run it on the test connection. OpenSession separately opens the
 * application's own DB session with credentials decoded from built-in constants, so the code under
 * test reads the same server.
 */
#include "StopStatusDb.h"

#include "BuiltIn.h"
#include "db/modMySQL_Func.h"

#include <mysql.h>

namespace stopstatus_test {

// Resetting here means each new fixture instance starts from empty tables.
StopStatusDb::StopStatusDb(const QString& host) : db_(host) { db_.resetAll(); }

void StopStatusDb::addApp(int appId, const QString& name) {
    db_.exec(QStringLiteral("INSERT INTO app_admin.app (app_id, app_name) VALUES (%1, %2)")
                 .arg(appId)
                 .arg(Literal(db_, name)));
}

void StopStatusDb::addUser(const QString& userId, const QString& name, const QString& lastLogin,
                           const QString& registdate) {
    // An empty value becomes SQL NULL, so omitted login and registration dates are stored as NULL
    // rather than as empty strings.
    auto orNull = [this](const QString& v) { return v.isEmpty() ? QStringLiteral("NULL") : Literal(db_, v); };
    db_.exec(QStringLiteral(
                 "INSERT INTO app_admin.app_user (user_id, user_name, last_login, registdate, hpno, email) "
                 "VALUES (%1, %2, %3, %4, '010-1234-5678', 'a@example.co.kr')")
                 .arg(Literal(db_, userId), Literal(db_, name), orNull(lastLogin), orNull(registdate)));
}

// extra is appended verbatim as further SET assignments, so "monfee = 999" yields "..., limitdate
// = '2024-01-12', monfee = 999". limitdate is put inside quotes as given.
void StopStatusDb::addPriv(const QString& userId, int appId, const QString& limitdate, const QString& extra) {
    db_.exec(
        QStringLiteral("INSERT INTO app_admin.app_priv SET user_id = %1, app_id = %2, limitdate = '%3'%4")
            .arg(Literal(db_, userId))
            .arg(appId)
            .arg(limitdate)
            .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra));
}

// column is spliced into the SELECT as written.
QString StopStatusDb::privValue(const QString& userId, int appId, const QString& column) {
    return db_.scalar(QStringLiteral("SELECT %1 FROM app_admin.app_priv WHERE user_id = %2 AND app_id = %3")
                          .arg(column, Literal(db_, userId))
                          .arg(appId));
}

long StopStatusDb::updatesRun() {
    const auto rows = db_.rows(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Com_update'"));
    // Returns -1 when the server reports no such status row. Otherwise the counter is in the
    // second column, and it is server-wide.
    return rows.empty() ? -1 : rows.front().value(1).toLong();
}

// Decodes the built-in base64 constants as Latin-1 text.
QString KnownDbUser() { return QString::fromLatin1(QByteArray::fromBase64(builtin::kDbUserKnown)); }
QString KnownDbPassword() { return QString::fromLatin1(QByteArray::fromBase64(builtin::kDbPassKnown)); }

void OpenSession() {
    db::DBInit(QString::fromLatin1(builtin::kLicenseHost), KnownDbUser(), KnownDbPassword(),
               QStringLiteral("app_admin"), QString(), 0, QStringLiteral("euckr"));
}

QString Literal(support::TestDb& db, const QString& text) {
    const QByteArray in = text.toUtf8();
    // mysql_real_escape_string needs room for twice the input length plus a terminator.
    QByteArray out(in.size() * 2 + 1, '\0');
    const unsigned long n = mysql_real_escape_string(db.handle(), out.data(), in.constData(), in.size());
    // n excludes the terminator, so the resize drops the unused bytes. For example, O'Neil becomes
    // 'O\'Neil'.
    out.resize(static_cast<qsizetype>(n));
    return QLatin1Char('\'') + QString::fromUtf8(out) + QLatin1Char('\'');
}

}  // namespace stopstatus_test
