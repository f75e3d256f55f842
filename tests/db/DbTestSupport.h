// Shared pieces of the database tests: a scratch database on the test server, and connecting a
// cMySQL as one of the server's accounts.
#pragma once

#include "db/cMySQL.h"

#include <QString>
#include <QStringList>
#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace dbtest {

inline const QString kScratch = QStringLiteral("veltorin_dbtest");

// Creates the scratch database (once per process) and grants it to the program's accounts.
void EnsureScratchDatabase();

struct Account {
    QString user;
    QString password;
};
Account Root();
Account BatchAccount();  // the built-in account whose deadlocks are retried
Account OtherAccount();  // the licensing account for other servers

bool Connect(db::cMySQL& c, const Account& a, const QString& charset = QString());

// Whether a server thread of this id is alive.
bool ThreadAlive(long id);

}  // namespace dbtest
