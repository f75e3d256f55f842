// Seeding and checking the licensing database for the stop-status tests, and the session that
// the screen uses, opened with the known-server account as the main window does.
#pragma once

#include "support/TestDb.h"

#include <QString>
#include <ostream>

namespace stopstatus_test {

class StopStatusDb {
public:
    // Empties every table of the server at host (the shared test server unless named).
    explicit StopStatusDb(const QString& host = support::TestDb::licenseHost());
    support::TestDb& db() { return db_; }

    void addApp(int appId, const QString& name);
    // lastLogin / registdate: "" for NULL.
    void addUser(const QString& userId, const QString& name, const QString& lastLogin = QString(),
                 const QString& registdate = QString());
    // extra: further "column = value" pairs of app_priv, comma-separated (may be empty).
    void addPriv(const QString& userId, int appId, const QString& limitdate,
                 const QString& extra = QString());
    QString privValue(const QString& userId, int appId, const QString& column);

    // Statements of each kind the server has run so far (to prove that nothing was sent).
    long updatesRun();

private:
    support::TestDb db_;
};

QString KnownDbUser();
QString KnownDbPassword();
// Opens the long-lived session on the licensing database as the main window does.
void OpenSession();

// 'text' as a SQL string literal for the root connection (utf8mb4).
QString Literal(support::TestDb& db, const QString& text);

}  // namespace stopstatus_test
