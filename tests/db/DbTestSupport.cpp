/*
 * Sets up the database tests: a scratch database created once per process through an admin
 * connection, three accounts' credentials, a cMySQL connected to the scratch database on the
 * licensing host, and a processlist check for a server thread. EnsureScratchDatabase has to run
 * before Connect, which names the scratch database.
 */
#include "DbTestSupport.h"

#include "BuiltIn.h"
#include "support/TestDb.h"

#include <QByteArray>

namespace dbtest {

void EnsureScratchDatabase() {
    // Per-process flag: once set, later calls return without opening an admin connection.
    static bool done = false;
    if (done)
        return;
    support::TestDb admin;
    admin.exec(QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET utf8mb4").arg(kScratch));
    // The '%' host part grants each account the scratch database from any host.
    for (const Account& a : {BatchAccount(), OtherAccount()})
        admin.exec(QStringLiteral("GRANT ALL ON %1.* TO '%2'@'%'").arg(kScratch, a.user));
    done = true;
}

Account Root() { return {QStringLiteral("root"), support::TestDb::rootPassword()}; }

Account BatchAccount() {
    return {QString::fromLatin1(builtin::kDeadlockAccount), QString::fromLatin1(builtin::kDeadlockAccount)};
}

Account OtherAccount() {
    // Both values are stored in base64 and decoded to Latin-1 text.
    return {QString::fromLatin1(QByteArray::fromBase64(builtin::kDbUserOther)),
            QString::fromLatin1(QByteArray::fromBase64(builtin::kDbPassOther))};
}

bool Connect(db::cMySQL& c, const Account& a, const QString& charset) {
    return c.real_connect({.host = support::TestDb::licenseHost(),
                           .user = a.user,
                           .passwd = a.password,
                           .db = kScratch,
                           .sCharSet = charset});
}

bool ThreadAlive(long id) {
    support::TestDb admin;
    // The count comes back as text: "1" for a live thread, "0" for a gone one.
    return admin.scalar(
               QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE id = %1").arg(id)) ==
           QLatin1String("1");
}

}  // namespace dbtest
