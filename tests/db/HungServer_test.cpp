// A server that stops answering must not hold the program: every read and write on a connection
// has a time limit, and its expiry counts as a lost connection.
#include "db/cMySQL.h"

#include "platform/AppInfo.h"
#include "platform/ServerWait.h"
#include "platform/Settings.h"

#include "support/LoopWaiter.h"
#include "support/QtTestPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"
#include "support/TestDb.h"

#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

using db::cMySQL;

namespace {

constexpr unsigned kTimeout = 2;
// Far longer than the limits allow a call to wait, however busy the machine: the bound that a call
// which waited for the server would pass.
constexpr int kUnboundedSeconds = 120;

class HungServer : public ::testing::Test {
protected:
    bool connect(cMySQL& c) {
        return c.real_connect({.host = server.address(),
                               .user = QStringLiteral("root"),
                               .passwd = support::TestDb::rootPassword(),
                               .readWriteTimeout = kTimeout,
                               .connectTimeout = kTimeout});
    }
    bool threadAlive(long id) {
        support::TestDb root(server.address());
        return root.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE id = %1")
                               .arg(id)) == QLatin1String("1");
    }

    support::OwnMariaDb server{QStringLiteral("hung"), QStringLiteral("127.0.0.5")};
    support::ScriptedUi ui;
    support::TempProgramFolder folder;
};

// The answer is late: the statement is sent once more over a new connection (the old thread
// killed), and the second expiry is reported as a second loss is.
TEST_F(HungServer, AnExpiredReadIsALostConnection) {
    cMySQL c;
    ASSERT_TRUE(connect(c));
    const long old = c.thread_id();
    const QString sql = QStringLiteral("SELECT SLEEP(%1) AS late").arg(kUnboundedSeconds);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(c.query(sql));
    const qint64 ms = clock.elapsed();
    EXPECT_TRUE(c.lastQueryFailed());
    EXPECT_GE(ms, 2 * kTimeout * 1000 - 100) << "two reads waited out";
    EXPECT_LT(ms, kUnboundedSeconds * 1000) << "the answer was waited for";
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("Error 2013 "))) << ui.boxes[0].text.toStdString();
    EXPECT_TRUE(
        ui.boxes[0].text.endsWith(QStringLiteral(" in procedure query of Module cMySQL\r\n\r\n") + sql));
    EXPECT_NE(c.thread_id(), old);
    EXPECT_FALSE(threadAlive(old)) << "the first statement's thread is killed";
}

// The whole server stops (SIGSTOP): the statement and the reconnect it leads to both give up in
// bounded time; once the server runs again the next statement gets through.
TEST_F(HungServer, AStoppedServerGivesAnErrorInBoundedTime) {
    cMySQL c;
    ASSERT_TRUE(connect(c));
    server.pause();
    // Were the waits unbounded, the statement would be answered once the server goes on again.
    std::atomic<bool> done{false};
    std::thread lateResume([&] {
        QElapsedTimer since;
        since.start();
        while (!done && since.elapsed() < kUnboundedSeconds * 1000)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        server.resume();
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(c.query(QStringLiteral("SELECT 1")));
    const qint64 ms = clock.elapsed();
    done = true;
    lateResume.join();
    EXPECT_TRUE(c.lastQueryFailed());
    EXPECT_LT(ms, kUnboundedSeconds * 1000) << "read limit, then the reconnect's own limit";
    ASSERT_EQ(ui.boxes.size(), 1u) << "the failed reconnect";
    EXPECT_TRUE(ui.boxes[0].text.endsWith(QStringLiteral("데이터베이스 서버에 접속할 수 없습니다.")))
        << ui.boxes[0].text.toStdString();

    auto rs = c.query(QStringLiteral("SELECT 'back' AS answer"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Fields(0).Value(), QStringLiteral("back"));
    EXPECT_EQ(ui.boxes.size(), 1u);
}

}  // namespace

namespace {

// A window's waiter as a test plays it: the user presses cancel after a while.
struct CancelAfter : support::LoopWaiter {
    explicit CancelAfter(int ms) { cancelAfterMs = ms; }
};

// A window's waiter that only notes the waits it is told of.
using NoteWaits = support::LoopWaiter;

// The thin members that wait on the server (status, lists, administration) wait as statements
// do: while a window waits, the UI thread keeps turning (a timer of its own fires) and on a
// stopped server the call ends with an error in bounded time. They can't be cancelled.
TEST_F(HungServer, TheThinCallsWaitOffTheUiThreadToo) {
    cMySQL c;
    ASSERT_TRUE(connect(c));
    NoteWaits window;
    EXPECT_FALSE(c.stat().isEmpty());
    ASSERT_EQ(window.requests.size(), 1u);
    EXPECT_FALSE(window.requests[0].cancellable);
    EXPECT_EQ(window.requests[0].server, server.address());

    server.pause();
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(20);
    QElapsedTimer clock;
    clock.start();
    c.stat();  // the library answers a failed status with its error's text
    const qint64 ms = clock.elapsed();
    EXPECT_NE(c.err_no(), 0);
    server.resume();
    EXPECT_LT(ms, kUnboundedSeconds * 1000) << "the call waited for the server";
    EXPECT_GE(ticks, int(ms / 20 / 2)) << "the UI thread was held for much of " << ms << " ms";
    EXPECT_EQ(window.requests.size(), 2u);
}

// The limit of an attempt comes from the ServerWaitTime setting when the connection names none,
// and holds for the attempt's whole wait; the resend over a new connection has one of its own.
TEST_F(HungServer, TheServerWaitTimeSettingLimitsEachAttempt) {
    const QString app = platform::AppInfo::title();
    platform::SaveSetting(app, QStringLiteral("Config"), QStringLiteral("ServerWaitTime"), QStringLiteral("2"));
    cMySQL c;
    const bool connected = c.real_connect(
        {.host = server.address(), .user = QStringLiteral("root"), .passwd = support::TestDb::rootPassword()});
    platform::DeleteSetting(app, QStringLiteral("Config"), QStringLiteral("ServerWaitTime"));
    ASSERT_TRUE(connected);
    EXPECT_EQ(c.attemptLimit(), 2u);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(c.query(QStringLiteral("SELECT SLEEP(%1)").arg(kUnboundedSeconds)));
    const qint64 ms = clock.elapsed();
    EXPECT_GE(ms, 4000 - 100) << "two attempts of two seconds";
    EXPECT_LT(ms, 4000 + 2000) << "an attempt outlasted its limit";
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("Error 2013 "))) << ui.boxes[0].text.toStdString();
}

// A read on a stopped server is abandoned at once when the user cancels: no message, no resend,
// the connection closed; the next statement opens it again. A change already sent is not
// cancelled: it waits for its limit.
TEST_F(HungServer, ACancelledReadEndsAtOnceAndAChangeWaitsForItsLimit) {
    cMySQL c;
    ASSERT_TRUE(connect(c));
    support::TestDb(server.address()).exec(QStringLiteral("CREATE DATABASE IF NOT EXISTS hung"));
    support::TestDb(server.address()).exec(QStringLiteral("CREATE TABLE IF NOT EXISTS hung.t (n INT)"));
    server.pause();
    {
        CancelAfter user(300);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(c.query(QStringLiteral("SELECT 1")));
        const qint64 ms = clock.elapsed();
        EXPECT_LT(ms, 300 + 1000) << "the cancel took effect late";
        EXPECT_TRUE(c.lastQueryFailed());
        EXPECT_TRUE(c.lastQueryCancelled());
        EXPECT_TRUE(user.cancelled);
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();

        clock.restart();
        c.query(QStringLiteral("INSERT INTO hung.t VALUES (1)"));
        EXPECT_GE(clock.elapsed(), kTimeout * 1000 - 100) << "the change was abandoned";
        EXPECT_FALSE(c.lastQueryCancelled());
        EXPECT_FALSE(user.cancelled);
    }
    server.resume();
    ui.boxes.clear();
    auto rs = c.query(QStringLiteral("SELECT 'again' AS answer"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Fields(0).Value(), QStringLiteral("again"));
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
}

}  // namespace
