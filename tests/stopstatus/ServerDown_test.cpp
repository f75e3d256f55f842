// The licensing server going away under the program, on a server of the test's own: frozen
// (SIGSTOP) while the F5 rows come, and shut down while the main window is open or before it opens.
// The server runs on the build machine (Linux) also when the program is a Windows one under Wine.
#include "HeldStopList.h"
#include "StopStatusDb.h"

#include "stopstatus/FilterSettings.h"
#include "stopstatus/LicensingStopListSource.h"
#include "stopstatus/FrmMain.h"
#include "stopstatus/modStopList.h"

#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "forms/FrmFloatMsg.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/ServerWait.h"
#include "platform/ui/WaitNotice.h"
#include "platform/Settings.h"
#include "support/QtTestPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"
#include "support/TestDb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <vector>
#endif

#include <atomic>
#include <chrono>
#include <optional>
#include <set>
#include <thread>

using namespace stopstatus;
using namespace stopstatus_test;

namespace {

const QString kAddress = QStringLiteral("127.0.0.5");
const QString kZero = QStringLiteral("중지건수 : 0 건, 중지금액 : 0");
const QString kCannotConnect = QStringLiteral("데이터베이스 서버에 접속할 수 없습니다.");

class LicensingServer : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void start() {
        server.emplace(QStringLiteral("down"), kAddress);
        support::TestDb root(kAddress);
        LoadLicensingSchema(root);
    }
    void stop() { server.reset(); }

    std::optional<support::OwnMariaDb> server;
    support::TempProgramFolder folder;
    support::ScriptedUi ui;
};

// The local ports of this machine's TCP connections to port 3306 of address, in any state.
#ifdef Q_OS_WIN
// The IP helper's table of connections (under Wine, the build machine's own).
std::set<QString> connectionsTo(const QString& address) {
    std::set<QString> ports;
    in_addr remote{};
    if (inet_pton(AF_INET, address.toLatin1().constData(), &remote) != 1)
        return ports;
    ULONG size = 0;
    std::vector<char> buffer;
    DWORD rc = ERROR_INSUFFICIENT_BUFFER;
    while (rc == ERROR_INSUFFICIENT_BUFFER) {
        buffer.resize(size);
        rc = GetTcpTable(reinterpret_cast<PMIB_TCPTABLE>(buffer.data()), &size, FALSE);
    }
    if (rc != NO_ERROR)
        return ports;
    const auto* table = reinterpret_cast<const MIB_TCPTABLE*>(buffer.data());
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_TCPROW& row = table->table[i];
        if (row.dwRemoteAddr == remote.s_addr && ntohs(static_cast<u_short>(row.dwRemotePort)) == 3306)
            ports.insert(QString::number(ntohs(static_cast<u_short>(row.dwLocalPort))));
    }
    return ports;
}
#else
std::set<QString> connectionsTo(const QString& address) {
    // /proc/net/tcp writes an address as the bytes of memory, so 127.0.0.5 reads 0500007F.
    const QStringList octets = address.split(QLatin1Char('.'));
    const QString remote =
        QString::asprintf("%02X%02X%02X%02X:%04X", octets.value(3).toUInt(), octets.value(2).toUInt(),
                          octets.value(1).toUInt(), octets.value(0).toUInt(), 3306u);
    std::set<QString> ports;
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        return ports;
    table.readLine();  // the heading
    while (!table.atEnd()) {
        const QStringList f = QString::fromLatin1(table.readLine()).simplified().split(QLatin1Char(' '));
        if (f.size() > 3 && f[2] == remote)
            ports.insert(f[1]);
    }
    return ports;
}
#endif

// Lets a stopped server go on, and the list past its hold, as soon as the program opens a new
// connection to it: the reconnect after the expired read, which then waits for the server's
// greeting.
class ResumeOnReconnect {
public:
    ResumeOnReconnect(support::OwnMariaDb& server, ListHold& hold) : known_(connectionsTo(kAddress)) {
        watcher_ = std::thread([this, &server, &hold] {
            while (!stop_) {
                const std::set<QString> now = connectionsTo(kAddress);
                if (std::any_of(now.begin(), now.end(), [&](const QString& c) { return !known_.count(c); })) {
                    seen_ = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            server.resume();
            hold.release();
        });
    }
    ~ResumeOnReconnect() { join(); }
    // Whether the new connection was seen (the server goes on either way).
    bool join() {
        stop_ = true;
        if (watcher_.joinable())
            watcher_.join();
        return seen_;
    }

private:
    const std::set<QString> known_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> seen_{false};
    std::thread watcher_;
};

// The server stops at the 500th row of F5 (while it holds the list at its last row, so that the
// rest has not been sent): the session's read expires, and its reconnect meets a stopped server.
class StoppedWhileRowsCome : public LicensingServer {
protected:
    static constexpr int kRows = 1200;
    static constexpr unsigned kReadTimeout = 3;

    void SetUp() override {
        LicensingServer::SetUp();
        {
            support::TestDb root(kAddress);
            MakeHeldDatabase(root);
            SeedHeldRows(root, kRows);
            ExpectRowsStreamed(root);
        }
        db::DBInit(kAddress, QStringLiteral("root"), support::TestDb::rootPassword(), kHeldDb, QString(), 0,
                   QStringLiteral("euckr"));
        DesignMainGrid(sp);
    }
    void TearDown() override { forms::FrmFloatMsg::unload(); }
    // The session's limits as a test can wait them out; kept for its reconnects.
    void limitSession(unsigned connectTimeout) {
        ASSERT_TRUE(db::DBConnection(0)->real_connect(
            {.readWriteTimeout = kReadTimeout, .connectTimeout = connectTimeout}));
    }
    long query(const std::function<void(long)>& onRows = {}) {
        return QueryStopList(*LicensingStopListSource(),
            HeldPeriod(), sp, [this](const QString& t) { status = t; }, onRows);
    }
    void expectWholeList(long result) {
        EXPECT_EQ(result, kRows + 1);
        EXPECT_EQ(sp.maxRows(), kRows + 1);
        EXPECT_EQ(grid::GetSpreadText(sp, kColUserId, 1).left(1), QStringLiteral("u"));
        EXPECT_EQ(grid::GetSpreadText(sp, kColAppName, kRows + 1), QStringLiteral("쿼린 회계"));
        EXPECT_EQ(status, QStringLiteral("중지건수 : 1201 건, 중지금액 : 1,201,000"));
    }

    grid::SpreadGrid sp;
    QString status;
};

TEST_F(StoppedWhileRowsCome, BackWhileTheReconnectWaitsGivesTheWholeListWithoutAMessage) {
    limitSession(60);  // the reconnect waits long enough for the server to come back
    ListHold hold(kAddress);
    std::optional<ResumeOnReconnect> resume;
    const long result = query([&](long rows) {
        if (rows == 500 && !resume) {
            server->pause();
            resume.emplace(*server, hold);
        }
    });
    ASSERT_TRUE(resume.has_value()) << "the rows stopped before the 500th";
    EXPECT_TRUE(resume->join()) << "no reconnect";
    expectWholeList(result);
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
}

TEST_F(StoppedWhileRowsCome, StillStoppedGivesTheConnectionMessageAndAnEmptyGrid) {
    limitSession(kReadTimeout);
    ListHold hold(kAddress);
    bool paused = false;
    const long result = query([&](long rows) {
        if (rows == 500 && !paused) {
            server->pause();
            paused = true;
        }
    });
    server->resume();
    hold.release();
    ASSERT_TRUE(paused) << "the rows stopped before the 500th";
    EXPECT_EQ(result, -1);
    EXPECT_EQ(sp.maxRows(), 0);
    EXPECT_EQ(status, kZero);
    ASSERT_EQ(ui.boxes.size(), 1u) << ui.boxTexts().join('|').toStdString();
    EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("Error 2013 "))) << ui.boxes[0].text.toStdString();
    EXPECT_TRUE(ui.boxes[0].text.endsWith(kCannotConnect)) << ui.boxes[0].text.toStdString();

    // The server back, the next F5 lists everything.
    ui.boxes.clear();
    expectWholeList(query());
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
}

// The main window on a licensing server that is shut down and started again.
class WindowOnLicensingServer : public LicensingServer {
protected:
    void SetUp() override {
        LicensingServer::SetUp();
        platform::SetNowSource([] { return QDateTime(QDate(2024, 3, 1), QTime(9, 30)); });
        StopStatusDb seed(kAddress);
        seed.addApp(7, QStringLiteral("쿼린 유통"));
        seed.addUser(QStringLiteral("user01"), QStringLiteral("고객"));
        seed.addPriv(QStringLiteral("user01"), 7, QStringLiteral("2024-02-05"),
                     QStringLiteral("monfee = 33000, stop_reason = '연락두절'"));
    }
    void TearDown() override {
        platform::SetNowSource({});
        platform::DeleteSetting(platform::AppInfo::title(), QStringLiteral("Config"),
                                QStringLiteral("ServerWaitTime"));
        for (const FilterSetting& s : {kStopExceptSetting, kProcessedSetting, kThreeMonthSetting})
            platform::DeleteSetting(kApp, QStringLiteral("Config"), QString::fromUtf8(s.key));
        forms::FrmFloatMsg::unload();
    }
    std::unique_ptr<FrmMain> load() {
        FrmMain::Options o;
        o.openSession = LicensingSessionOpener([](const QString&) { return QStringLiteral("root"); },
                                               [](const QString&) { return support::TestDb::rootPassword(); });
        o.source = LicensingStopListSource();
        o.appTitle = kApp;
        o.authServerHost = kAddress;
        auto w = std::make_unique<FrmMain>(o);
        w->Form_Load();
        w->show();
        return w;
    }
    static grid::SpreadGrid& spMain(FrmMain& w) { return *w.findChild<grid::SpreadGrid*>("spMain"); }
    static QString statusText(FrmMain& w) { return w.findChild<QLabel*>("stopcnt")->text(); }
    static QString storedReason() {
        support::TestDb root(kAddress);
        return root.scalar(
            QStringLiteral("SELECT stop_reason FROM app_admin.app_priv WHERE user_id = 'user01'"));
    }
    // The connection's message for a server that refuses: the library's text, then the long hint.
    static void expectRefusedMessage(const QString& text) {
        EXPECT_TRUE(text.startsWith(QStringLiteral("Error 2002 ")) ||
                    text.startsWith(QStringLiteral("Error 2003 ")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(kCannotConnect + QStringLiteral("\r\n\r\n인터넷이 연결되어 있는지")))
            << text.toStdString();
    }

    const QString kApp = QStringLiteral("ServerDownTest");
};

// An edit of the stop reason while the server is down ends as a failed change does: the
// connection's message, then the edit's own failure message, and nothing written. Once the
// server is back the same edit goes through, without a new start.
TEST_F(WindowOnLicensingServer, AnEditWhileTheServerIsDownWritesNothingAndGoesThroughOnceItIsBack) {
    auto w = load();
    w->cmdQuery_Click();
    ASSERT_EQ(spMain(*w).maxRows(), 1);
    stop();

    ui.answerInput(QStringLiteral("요금 부담"));
    w->spMain_DblClick(kColStopReason, 1);
    ASSERT_EQ(ui.boxes.size(), 2u) << ui.boxTexts().join('|').toStdString();
    expectRefusedMessage(ui.boxes[0].text);
    EXPECT_EQ(ui.boxes[1].text, QStringLiteral("이미 수정되었거나 수정도중 오류가 발생했습니다."));
    EXPECT_EQ(ui.boxes[1].title, QStringLiteral("수정실패"));
    EXPECT_EQ(grid::GetSpreadText(spMain(*w), kColStopReason, 1), QStringLiteral("연락두절"));

    start();
    EXPECT_EQ(storedReason(), QStringLiteral("연락두절")) << "nothing written";
    ui.boxes.clear();
    ui.answerInput(QStringLiteral("요금 부담"));
    w->spMain_DblClick(kColStopReason, 1);
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
    EXPECT_EQ(storedReason(), QStringLiteral("요금 부담"));
    EXPECT_EQ(grid::GetSpreadText(spMain(*w), kColStopReason, 1), QStringLiteral("요금 부담"));
}

// Opened while the server is down, the window says so once; when the server is back, F5 lists
// and an edit is stored, without a new start.
TEST_F(WindowOnLicensingServer, OpenedWhileTheServerIsDownItListsAndEditsOnceItIsBack) {
    stop();
    auto w = load();
    ASSERT_EQ(ui.boxes.size(), 1u) << ui.boxTexts().join('|').toStdString();
    expectRefusedMessage(ui.boxes[0].text);
    EXPECT_EQ(spMain(*w).maxRows(), 0);

    start();
    ui.boxes.clear();
    QTest::keyClick(&spMain(*w), Qt::Key_F5);
    EXPECT_EQ(statusText(*w), QStringLiteral("중지건수 : 1 건, 중지금액 : 33,000"));
    ASSERT_EQ(spMain(*w).maxRows(), 1);
    ui.answerInput(QStringLiteral("재계약 안함"));
    w->spMain_DblClick(kColStopReason, 1);
    EXPECT_EQ(storedReason(), QStringLiteral("재계약 안함"));
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
}

// The window while F5 waits on a stopped server: a timer of the window's thread, which ticks every
// 20 ms, records the longest pause between two ticks, when the notice showed, and plays the user.
struct WindowWatch {
    explicit WindowWatch(FrmMain& w)
        : text(w.findChild<QLabel*>(QStringLiteral("ServerWaitText"))),
          cancel(w.findChild<QPushButton*>(QStringLiteral("ServerWaitCancel"))) {
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            longestGap = std::max(longestGap, now - last);
            last = now;
            if (shownAt < 0 && text->isVisible()) {
                shownAt = now;
                shownText = text->text();
            }
            if (cancelAt >= 0 && cancelledAt < 0 && now >= cancelAt) {
                cancelledAt = now;
                QTest::mouseClick(cancel, Qt::LeftButton);
            }
        });
        clock.start();
        tick.start(20);
    }
    // The wait is over: the pause since the last tick counts too.
    qint64 finish() {
        const qint64 now = clock.elapsed();
        tick.stop();
        longestGap = std::max(longestGap, now - last);
        return now;
    }
    QLabel* text;
    QPushButton* cancel;
    QElapsedTimer clock;
    QTimer tick;
    qint64 last = 0, longestGap = 0, shownAt = -1, cancelAt = -1, cancelledAt = -1;
    QString shownText;
};

TEST_F(WindowOnLicensingServer, OnAStoppedServerTheWindowWaitsAliveAndCancelEndsTheWaitAtOnce) {
    auto w = load();
    w->cmdQuery_Click();
    ASSERT_EQ(spMain(*w).maxRows(), 1);
    server->pause();
    WindowWatch watch(*w);
    ASSERT_TRUE(watch.text && watch.cancel);
    watch.cancelAt = 1500;
    QTest::keyClick(&spMain(*w), Qt::Key_F5);
    const qint64 returned = watch.finish();
    server->resume();

    ASSERT_GE(watch.cancelledAt, 0) << "F5 ended by itself after " << returned << " ms";
    EXPECT_LT(returned - watch.cancelledAt, 1000) << "the cancel took effect late";
    EXPECT_GE(watch.shownAt, platform::WaitNotice::kShowAfterMs - 20);
    EXPECT_LT(watch.shownAt, watch.cancelledAt);
    EXPECT_EQ(watch.shownText, platform::WaitNotice::WaitingText(kAddress));
    EXPECT_LT(watch.longestGap, 500) << "the window stood still";
    EXPECT_EQ(spMain(*w).maxRows(), 0);
    EXPECT_EQ(statusText(*w), kZero);
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
    EXPECT_TRUE(watch.text->isVisible());
    EXPECT_EQ(watch.text->text(), platform::WaitNotice::CancelledText(kAddress));

    // The session opens again on the next F5.
    QTest::keyClick(&spMain(*w), Qt::Key_F5);
    EXPECT_EQ(spMain(*w).maxRows(), 1);
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
}

// Without a cancel the user's answer, the lost connection's message, comes at the total limit: the
// attempt's limit, then the reconnect's attempt with its own (ServerWaitTime 2 s each).
TEST_F(WindowOnLicensingServer, OnAStoppedServerTheLostConnectionMessageComesAtTheTotalLimit) {
    platform::SaveSetting(platform::AppInfo::title(), QStringLiteral("Config"), QStringLiteral("ServerWaitTime"),
                          QStringLiteral("2"));
    auto w = load();
    w->cmdQuery_Click();
    ASSERT_EQ(spMain(*w).maxRows(), 1);
    server->pause();
    WindowWatch watch(*w);
    qint64 boxAt = -1;
    ui.onBox = [&](const support::ShownBox&) { boxAt = watch.clock.elapsed(); };
    QTest::keyClick(&spMain(*w), Qt::Key_F5);
    watch.finish();
    server->resume();

    ASSERT_EQ(ui.boxes.size(), 1u) << ui.boxTexts().join('|').toStdString();
    EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("Error 2013 "))) << ui.boxes[0].text.toStdString();
    EXPECT_TRUE(ui.boxes[0].text.endsWith(kCannotConnect)) << ui.boxes[0].text.toStdString();
    EXPECT_GE(boxAt, 4000 - 100);
    EXPECT_LT(boxAt, 4000 + 2000);
    EXPECT_LT(watch.longestGap, 500) << "the window stood still";
    EXPECT_EQ(spMain(*w).maxRows(), 0);
    EXPECT_EQ(statusText(*w), kZero);
}

// Closing the window while F5 waits ends the wait at once and closes the window once the handler
// that waited has finished; no box, no worker left behind.
TEST_F(WindowOnLicensingServer, ClosingTheWindowDuringAWaitEndsTheWaitAndThenTheWindow) {
    auto w = load();
    w->cmdQuery_Click();
    ASSERT_EQ(spMain(*w).maxRows(), 1);
    server->pause();
    WindowWatch watch(*w);
    qint64 closedAt = -1;
    QTimer::singleShot(700, w.get(), [&] {
        closedAt = watch.clock.elapsed();
        w->close();
    });
    QTest::keyClick(&spMain(*w), Qt::Key_F5);
    const qint64 returned = watch.finish();
    server->resume();
    ASSERT_GE(closedAt, 0);
    EXPECT_LT(returned - closedAt, 1000);
    EXPECT_TRUE(w->isVisible()) << "closed in the middle of its handler";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, 2000));
    EXPECT_FALSE(platform::ServerWaitRunning());
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
}

}  // namespace
