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
    static QString licenseHost();  // the built-in licensing-server address
    static QString inhouseHost();  // the built-in in-house address
    static int port() { return 3306; }
    static QString rootPassword();

    // Connects as root (to the licensing host unless another is named); charset utf8mb4.
    // Fails the test when it can't.
    explicit TestDb(const QString& host = licenseHost());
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

// A MariaDB server of a test's own, for what the shared one must not do: run with server options
// of its own, or be stopped. It listens on port 3306 of its own loopback address; root has the
// shared root password. Its data folder stays in the build folder, so only the first start
// installs it.
class OwnMariaDb {
public:
    OwnMariaDb(const QString& name, const QString& address, const QStringList& serverOptions = {});
    ~OwnMariaDb();  // stops the server, continuing it first when paused
    OwnMariaDb(const OwnMariaDb&) = delete;
    OwnMariaDb& operator=(const OwnMariaDb&) = delete;

    QString address() const { return address_; }
    // Freezes the whole server process (SIGSTOP), for sure before it returns: connections stay
    // open and nothing answers.
    void pause();
    void resume();

private:
    QString dir_;
    QString address_;
    bool paused_ = false;
};

}  // namespace support
