/*
 * Three helpers that reach the test servers as root through TestDb: one polls the replica until
 * its replication threads report running, one turns on the general log into a table and empties
 * it, and one counts the logged queries that contain a fragment.
 */
#include "support/ReplicaLog.h"

#include "support/TestDb.h"

#include <QThread>

namespace support {

void waitUntilReplicating(const QString& replicaHost) {
    TestDb replica(replicaHost);
    // Polls at most 200 times with 50 ms between, about ten seconds, then returns quietly either
    // way; a failed query makes scalar return an empty text, which keeps the loop polling.
    for (int i = 0; i < 200 && replica.scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema."
                                                             "GLOBAL_STATUS WHERE VARIABLE_NAME = "
                                                             "'SLAVE_RUNNING'")) != QLatin1String("ON");
         ++i)
        QThread::msleep(50);
}

void logStatements(const QString& host) {
    TestDb root(host);
    // sql_log_bin = 0 keeps this session's statements out of the binary log, so the setup below is
    // not replicated.
    root.exec(QStringLiteral("SET sql_log_bin = 0"));
    root.exec(QStringLiteral("SET GLOBAL log_output = 'TABLE'"));
    root.exec(QStringLiteral("SET GLOBAL general_log = 1"));
    root.exec(QStringLiteral("TRUNCATE mysql.general_log"));
}

int statementsSeen(const QString& host, const QString& part) {
    TestDb root(host);
    // %1 becomes `part` inside the LIKE pattern '%part%', so a '%' or '_' in it acts as a
    // wildcard; root's own sessions are dropped by user_host.
    return root
        .scalar(QStringLiteral("SELECT COUNT(*) FROM mysql.general_log WHERE command_type = 'Query' AND "
                               "CONVERT(argument USING utf8mb4) LIKE '%%1%' AND user_host NOT LIKE 'root%'")
                    .arg(part))
        .toInt();
}

}  // namespace support
