// Access to the test MariaDB server that the CTest fixture starts: connection facts and a small
// admin connection (as root, over TCP) for seeding and checking rows.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct st_mysql;

namespace support {

class TestDb {
public:
    static QString licenseHost();   // the built-in licensing-server address
    static QString inhouseHost();   // the built-in in-house address
    static int port() { return 3306; }
    static QString rootPassword();

    // Connects as root to the licensing host; charset utf8mb4. Fails the test when it can't.
    TestDb();
    ~TestDb();
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    // Runs statements (";"-separated is not supported: one at a time); fails the test on error.
    void exec(const QString& sql);
    // Rows of a SELECT, each a list of column texts (NULL as "<NULL>").
    std::vector<QStringList> rows(const QString& sql);
    QString scalar(const QString& sql);

    // Empties the tables of both databases.
    void resetAll();

    st_mysql* handle() { return mysql_; }

private:
    st_mysql* mysql_ = nullptr;
};

}  // namespace support
