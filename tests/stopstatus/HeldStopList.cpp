/*
 * Builds a private test database whose stop list can be held at its last row, checks that the
 * server streams that list, and owns the named lock that does the holding. MakeHeldDatabase must
 * run before SeedHeldRows, which fills the tables it creates. ListHold takes the lock on its own
 * connection, so a list query reading product 8 through the view waits until release().
 * LoadLicensingSchema runs the schema script one statement at a time.
 */
#include "HeldStopList.h"

#include "stopstatus/StopListSql.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace stopstatus_test {

namespace {
// The same name is used by held_name's GET_LOCK and by ListHold, so the two must match.
const QString kLock = QStringLiteral("stoplist_hold");
}

void MakeHeldDatabase(support::TestDb& root) {
    const QString d = kHeldDb;
    root.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(d));
    root.exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET euckr").arg(d));
    root.exec(QStringLiteral("CREATE TABLE %1.app_stored LIKE app_admin.app").arg(d));
    root.exec(QStringLiteral("CREATE TABLE %1.app_user LIKE app_admin.app_user").arg(d));
    root.exec(QStringLiteral("CREATE TABLE %1.app_priv LIKE app_admin.app_priv").arg(d));
    root.exec(QStringLiteral("ALTER TABLE %1.app_priv MODIFY monfee DECIMAL(22,2) NULL").arg(d));
    // Only for product 8 does this wait, up to 600 s, for the lock; once it gets the lock it gives
    // it straight back, and the name comes through unchanged.
    root.exec(QStringLiteral("CREATE FUNCTION %1.held_name(id INT, name VARCHAR(50)) RETURNS VARCHAR(50) "
                             "CHARACTER SET euckr NOT DETERMINISTIC BEGIN "
                             "DECLARE got INT DEFAULT 0; "
                             "IF id = 8 THEN SET got = GET_LOCK('%2', 600); "
                             "IF got = 1 THEN SET got = RELEASE_LOCK('%2'); END IF; END IF; "
                             "RETURN name; END")
                  .arg(d, kLock));
    // The list reads products from app, so each row's name goes through held_name.
    root.exec(
        QStringLiteral("CREATE VIEW %1.app AS SELECT app_id, %1.held_name(app_id, app_name) AS app_name "
                       "FROM %1.app_stored")
            .arg(d));
}

void SeedHeldRows(support::TestDb& root, int rows) {
    const QString d = kHeldDb;
    root.exec(QStringLiteral("INSERT INTO %1.app_stored VALUES (7, '쿼린 유통'), (8, '쿼린 회계')").arg(d));
    // Products enough that the server looks each row's up by its key rather than joining a
    // buffer of them, which would have it sort the joined rows in a temporary table.
    root.exec(QStringLiteral("INSERT INTO %1.app_stored SELECT seq, CONCAT('p', seq) FROM %1.seq_100_to_1099")
                  .arg(d));
    // There are rows + 1 users: for rows = 1200 they run u00001 to u01201, and only the last (seq
    // > rows) gets product 8 and lapses on 2024-01-31.
    root.exec(
        QStringLiteral("INSERT INTO %1.app_user (user_id, user_name) SELECT CONCAT('u', LPAD(seq, 5, '0')), "
                       "CONCAT('고객', seq) FROM %1.seq_1_to_%2")
            .arg(d)
            .arg(rows + 1));
    // The other dates run from 2024-01-01 by seq MOD 28, so seq 28 gives 2024-01-01 and seq 27
    // gives 2024-01-28.
    root.exec(QStringLiteral("INSERT INTO %1.app_priv (user_id, app_id, limitdate, bigo, monfee) "
                             "SELECT CONCAT('u', LPAD(seq, 5, '0')), IF(seq > %2, 8, 7), "
                             "IF(seq > %2, '2024-01-31', '2024-01-01' + INTERVAL (seq MOD 28) DAY), "
                             "REPEAT('비고', 100), 1000 FROM %1.seq_1_to_%3")
                  .arg(d)
                  .arg(rows)
                  .arg(rows + 1));
    // Updates the optimizer's statistics for the plan that ExpectRowsStreamed checks.
    root.exec(QStringLiteral("ANALYZE TABLE %1.app_stored, %1.app_user, %1.app_priv").arg(d));
}

stopstatus::StopListFilter HeldPeriod() {
    stopstatus::StopListFilter f;
    f.from = QDate(2024, 1, 1);
    f.to = QDate(2024, 2, 20);  // upper bound 2024-01-31
    f.stopExcept = stopstatus::kStopExceptAll;
    return f;
}

void ExpectRowsStreamed(support::TestDb& root) {
    // Lets the list's unqualified table names resolve to the held database.
    root.exec(QStringLiteral("USE %1").arg(kHeldDb));
    for (const QStringList& row :
         root.rows(QStringLiteral("EXPLAIN ") + stopstatus::BuildStopListSql(HeldPeriod())))
        EXPECT_FALSE(row.join(QLatin1Char(' ')).contains(QStringLiteral("Using temporary")))
            << "the list is made whole before it is sent: " << row.join(QLatin1Char(' ')).toStdString();
}

ListHold::ListHold(const QString& host) : holder_(host) {
    // The timeout of 0 means no waiting: if another connection holds the lock, held_ stays false,
    // the test fails, and release() does nothing.
    held_ = holder_.scalar(QStringLiteral("SELECT GET_LOCK('%1', 0)").arg(kLock)) == QLatin1String("1");
    EXPECT_TRUE(held_) << "the hold was not taken";
}

void ListHold::release() {
    if (!held_)
        return;
    // Cleared first, so that a second call does nothing.
    held_ = false;
    holder_.exec(QStringLiteral("DO RELEASE_LOCK('%1')").arg(kLock));
}

void LoadLicensingSchema(support::TestDb& root) {
    QFile file(QStringLiteral(VELTORIN_SOURCE_DIR "/scripts/sql/schema.sql"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QString text = QString::fromUtf8(file.readAll());
    // Comments go before the split, so that a ';' inside one does not cut a statement; blank
    // pieces, such as the one after the last ';', are skipped.
    text.remove(QRegularExpression(QStringLiteral("--[^\\n]*")));
    for (const QString& statement : text.split(QLatin1Char(';'))) {
        if (!statement.trimmed().isEmpty())
            root.exec(statement);
    }
}

}  // namespace stopstatus_test
