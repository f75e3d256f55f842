// Start-up in process, in its order, against a real address/update service on loopback and the
// real MariaDB: which steps run, which hosts win, and how each failure ends the process.
#include "app/frmLogin.h"
#include "app/modMain.h"
#include "app/modQuorinDBConsts.h"
#include "BuiltIn.h"
#include "net/HttpClient.h"
#include "net/modServerAddressUtil.h"
#include "platform/AppInfo.h"
#include "platform/InstanceGuard.h"
#include "platform/Process.h"
#include "platform/Settings.h"
#include "support/Controls.h"
#include "support/HttpTestServer.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include "support/QtTestPrinters.h"

#include <gtest/gtest.h>

namespace {

// The address service path. DeadServicesDoNotHoldStartUp expects "?ver=3" appended once a cache of
// version 3 exists.
const QString kAddressPath = QStringLiteral("/serverinfo/server-address-checker.php");
// Requests for this folder arrive percent-encoded. RequestTargets decodes them, so expectations
// can be built from this plain Hangul literal.
const QString kUpdateDir = QStringLiteral("/download/자동업데이트_v1/");
// The settings application under which the remembered password lives. SetUp deletes both of its
// keys, so only SeedLogin(..., true) lets login skip the password.
const QString kSettingsApp = QStringLiteral("쿼린 업무관리");
const QString kLastverMessage =
    QStringLiteral("AutoVersionCheckerV1.exe의 최신버전 정보를 읽어올 수 없습니다!");
// Shown under the title "초기화 실패" when qv_inhouse.config has no sys1 = '1' row, that is, when
// SeedLogin was given systemOn false.
const QString kFlagMessage = QStringLiteral("파일을 찾을 수 없습니다...");

// A stand-in for the companion programs: records its arguments beside itself.
const QByteArray kRecorder = "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$0.log\"\n";

// Returns the first visible top-level widget with that object name, or null. Hidden windows are
// skipped, so a form that was closed but not destroyed does not count.
QWidget* VisibleTopLevel(const char* objectName) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(objectName))
            return w;
    return nullptr;
}

// Every test starts from an empty database, no saved server address, a fixed MAC address and no
// remembered password. Ending the process becomes an exception the test can catch.
class MainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset first, so rows seeded by an earlier test cannot let this one log in.
        db.resetAll();
        net::SetAddressServiceHost(http.hostPort());
        // Without this, a server address cache left by an earlier test
        // (DeadServicesDoNotHoldStartUp writes one) would decide the hosts.
        net::ClearServerAddressSetting();
        // The user_mac row SeedLogin inserts holds the same digits without dashes, 001A2B3C4D5E.
        // The whole-path test expects that row to let kimjh log in from this MAC.
        app::SetMacAddressSource([] { return std::optional<QString>(QStringLiteral("00-1A-2B-3C-4D-5E")); });
        // StartUp's process end throws ProcessEnded and unwinds to RunStartUp instead of exiting
        // the test binary.
        platform::SetEndProcessHandler([](int code) { throw platform::ProcessEnded{code}; });
        platform::DeleteSetting(kSettingsApp, QStringLiteral("Config"), QStringLiteral("issave_passwd"));
        platform::DeleteSetting(kSettingsApp, QStringLiteral("Config"), QStringLiteral("passwd"));
        // StartUp sets these globals, and several tests assert that they stay empty.
        app::LoginUserId.clear();
        app::AppTitle.clear();
    }
    void TearDown() override {
        // Closes a main window left by the whole-path test. Events are processed so the close is
        // handled before the next test starts.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmMain"))
                w->close();
        QApplication::processEvents();
        // Frees the single-instance guard, so the next test's StartUp is not refused as a second
        // instance.
        app::ReleaseInstance();
        net::SetAddressServiceHost(QString());
        // Restores the client limits that DeadServicesDoNotHoldStartUp lowers.
        net::SetDefaultHttpLimits(net::HttpLimits{});
        app::SetMacAddressSource({});
        platform::SetEndProcessHandler({});
    }

    // Start-up takes UpdateServerHost from the "자동업데이트_런처" entry and InhouseDbHost from
    // "사내메신저DB서버". An empty host keeps the built-in default, as
    // EmptyLookupsKeepTheDefaultsAndASwitchedOffSystemEnds shows.
    void ServeAddresses(const QString& updateHost, const QString& inhouseHost) {
        http.serve(kAddressPath, 200,
                   QStringLiteral(R"({"success": true, "data": {"ver": 7, "servers": [)"
                                  R"({"name": "자동업데이트_런처", "host": "%1"},)"
                                  R"({"name": "사내메신저DB서버", "host": "%2"}]}})")
                       .arg(updateHost, inhouseHost)
                       .toUtf8());
    }
    // The update folder with a newer checker, and the program's own file so that it runs.
    void ServeUpdate() {
        // Build 1 is newer than a missing local checker, which counts as build 0. Both companions
        // are therefore downloaded, and the recorder is run as the checker.
        http.serve(kUpdateDir + QStringLiteral("AutoVersionCheckerV1_lastver.txt"), 200, "1\r\n");
        http.serve(kUpdateDir + QStringLiteral("AutoVersionCheckerV1.exe"), 200, kRecorder);
        http.serve(kUpdateDir + QStringLiteral("filechanger.exe"), 200, kRecorder);
        // Opening for writing creates an empty program file, which the checker run needs. The file
        // is closed when exe leaves scope.
        QFile exe(program.path(platform::AppInfo::exeFileName()));
        ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    }
    // The password is stored as SHA1 of "demo1234". With rememberPassword, the same plain text is
    // saved in the settings so login can complete without typing.
    void SeedLogin(bool systemOn, bool rememberPassword) {
        if (systemOn)
            db.exec(QStringLiteral("INSERT INTO qv_inhouse.config (skey, svalue) VALUES ('sys1', '1')"));
        db.exec(
            QStringLiteral("INSERT INTO qv_inhouse.user (id, name, password2, hidden) "
                           "VALUES ('kimjh', '김지훈', SHA1('demo1234'), 0)"));
        db.exec(
            QStringLiteral("INSERT INTO qv_inhouse.user_mac (user_id, mac_addr, block) VALUES ('kimjh', "
                           "'001A2B3C4D5E', 0)"));
        if (rememberPassword) {
            platform::SaveSetting(kSettingsApp, QStringLiteral("Config"), QStringLiteral("issave_passwd"),
                                  QStringLiteral("1"));
            platform::SaveSetting(kSettingsApp, QStringLiteral("Config"), QStringLiteral("passwd"),
                                  QStringLiteral("demo1234"));
        }
    }
    QStringList RequestTargets() const {
        QStringList targets;
        for (const auto& r : http.requests())
            targets.append(QString::fromUtf8(QByteArray::fromPercentEncoding(r.target)));
        return targets;
    }
    // Runs start-up; the exit code of a process end, or nothing when it returned.
    std::optional<int> RunStartUp(int* returned = nullptr) {
        // A normal return hands back StartUp's code, -1 when a window is left open. A process end
        // arrives as ProcessEnded and its exit code is returned instead.
        try {
            const int code = app::StartUp();
            if (returned)
                *returned = code;
            return std::nullopt;
        } catch (const platform::ProcessEnded& e) {
            return e.exitCode;
        }
    }

    support::TestDb db;
    support::ScriptedUi ui;
    support::HttpTestServer http;
    support::TempProgramFolder program;
};

TEST_F(MainTest, WholePathInOrderEndsInTheMainWindow) {
    SeedLogin(true, true);
    // The update host is this loopback server itself, so the update check reaches the folder that
    // ServeUpdate serves.
    ServeAddresses(http.hostPort(), QString::fromLatin1(builtin::kLicenseHostAlt));
    ServeUpdate();

    int returned = 0;
    ASSERT_EQ(RunStartUp(&returned), std::nullopt) << ui.boxTexts().join(u'|').toStdString();
    EXPECT_EQ(returned, -1);  // a window is open: the event loop runs next
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(u'|').toStdString();

    // Address service, then the update check on the host the cache named.
    EXPECT_EQ(RequestTargets(),
              (QStringList{kAddressPath, kUpdateDir + QStringLiteral("AutoVersionCheckerV1_lastver.txt"),
                           kUpdateDir + QStringLiteral("AutoVersionCheckerV1.exe"),
                           kUpdateDir + QStringLiteral("filechanger.exe")}));
    EXPECT_EQ(app::UpdateServerHost, http.hostPort());
    EXPECT_EQ(app::InhouseDbHost, QString::fromLatin1(builtin::kLicenseHostAlt));
    // kRecorder appends "$*" to "$0.log", so the log is named after the downloaded checker. Its
    // single line is revision;exe name, and trimmed() drops the newline.
    QFile checkerLog(program.path(QStringLiteral("AutoVersionCheckerV1.exe.log")));
    ASSERT_TRUE(checkerLog.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        QString::fromUtf8(checkerLog.readAll()).trimmed(),
        QString::number(platform::AppInfo::versionRevision()) + u';' + platform::AppInfo::exeFileName());

    // System flag, title, login (the remembered password), then the main window alone.
    EXPECT_EQ(app::AppTitle, platform::AppInfo::title());
    EXPECT_EQ(app::LoginUserId, QStringLiteral("kimjh"));
    EXPECT_NE(VisibleTopLevel("FrmMain"), nullptr);
    // Checks every top-level widget, hidden ones included, so a login form that was only hidden
    // would fail.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<app::frmLogin*>(w), nullptr) << "the login window is unloaded";
}

// Both entries lack hosts, so the built-in hosts stay. The update check on the built-in update
// host yields the unreadable-build message, then the missing sys1 flag ends start-up with a
// nonzero code.
TEST_F(MainTest, EmptyLookupsKeepTheDefaultsAndASwitchedOffSystemEnds) {
    SeedLogin(false, true);
    ServeAddresses(QString(), QString());  // entries without hosts

    const auto ended = RunStartUp();
    ASSERT_TRUE(ended.has_value());
    EXPECT_NE(*ended, 0);
    EXPECT_EQ(app::UpdateServerHost, QString::fromLatin1(builtin::kUpdateHost));
    EXPECT_EQ(app::InhouseDbHost, QString::fromLatin1(builtin::kInhouseHost));
    // The update check failed quietly for start-up (its own message), then the flag refused.
    ASSERT_EQ(ui.boxes.size(), 2u) << ui.boxTexts().join(u'|').toStdString();
    EXPECT_EQ(ui.boxes[0].text, kLastverMessage);
    EXPECT_EQ(ui.boxes[1].text, kFlagMessage);
    EXPECT_EQ(ui.boxes[1].title, QStringLiteral("초기화 실패"));
    EXPECT_TRUE(app::LoginUserId.isEmpty());
    EXPECT_EQ(VisibleTopLevel("FrmMain"), nullptr);
}

TEST_F(MainTest, DeadServicesDoNotHoldStartUp) {
    // Both the address service and the update folder accept and never answer. Start-up goes on
    // within the client's limits (lowered here so the test is quick) and uses the cached hosts.
    net::SetDefaultHttpLimits(net::HttpLimits{1000, 1000, 1000});
    http.hang(kAddressPath);
    http.hang(kUpdateDir + QStringLiteral("AutoVersionCheckerV1_lastver.txt"));
    // A cache of version 3 naming this server and the alternate host. The address request then
    // carries ?ver=3, and when it hangs the cached hosts are used, so the update check also
    // reaches the hanging route.
    const QString cache =
        QStringLiteral(R"({"ver": 3,"servers": [{"name": "자동업데이트_런처","host": "%1"},)"
                       R"({"name": "사내메신저DB서버","host": "%2"}]})")
            .arg(http.hostPort(), QString::fromLatin1(builtin::kLicenseHostAlt));
    ASSERT_TRUE(net::WriteUtf8File(net::ServerAddressFilePath(), cache));
    SeedLogin(false, false);

    QElapsedTimer clock;
    clock.start();
    const auto ended = RunStartUp();
    ASSERT_TRUE(ended.has_value());
    EXPECT_LT(clock.elapsed(), 20000) << "start-up waited beyond the client's limits";
    EXPECT_EQ(RequestTargets(),
              (QStringList{kAddressPath + QStringLiteral("?ver=3"),
                           kUpdateDir + QStringLiteral("AutoVersionCheckerV1_lastver.txt")}));
    EXPECT_EQ(app::InhouseDbHost, QString::fromLatin1(builtin::kLicenseHostAlt));  // the cache still counts
    EXPECT_EQ(ui.boxTexts(), (QStringList{kLastverMessage, kFlagMessage}));
}

TEST_F(MainTest, LoginCancelledOrClosedEndsWithoutMainWindow) {
    SeedLogin(true, false);
    ServeAddresses(http.hostPort(), QString::fromLatin1(builtin::kInhouseHost));
    http.serve(kUpdateDir + QStringLiteral("AutoVersionCheckerV1_lastver.txt"), 200, "0");  // current
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "취소");
        // Once the login window waits for the password, the user leaves it.
        QTimer leave;
        // Polls every 20 ms. Until the login window exists with its user-name field disabled, the
        // tick does nothing. The timer is then stopped so the user leaves only once.
        QObject::connect(&leave, &QTimer::timeout, [&] {
            auto* login = qobject_cast<app::frmLogin*>(VisibleTopLevel("frmLogin"));
            if (!login || support::Control<QLineEdit>(*login, "txtUserName")->isEnabled())
                return;
            leave.stop();
            if (closeBox)
                login->close();
            else
                support::Control<QPushButton>(*login, "cmdCancel")->click();
        });
        leave.start(20);
        const auto ended = RunStartUp();
        // Released inside the loop because TearDown runs only after both passes, and the second
        // StartUp would otherwise meet the first pass's guard.
        app::ReleaseInstance();
        ASSERT_TRUE(ended.has_value());
        EXPECT_NE(*ended, 0);
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(u'|').toStdString();
        EXPECT_TRUE(app::LoginUserId.isEmpty());
        EXPECT_EQ(VisibleTopLevel("FrmMain"), nullptr);
    }
}

TEST_F(MainTest, SecondInstanceEndsBeforeAnyNetworkOrDatabase) {
    SeedLogin(true, true);
    ServeAddresses(http.hostPort(), QString::fromLatin1(builtin::kInhouseHost));
    // The test holds the guard under the program's name. The assertion checks that it was free
    // when taken, so StartUp's refusal comes from this guard alone.
    platform::InstanceGuard running(platform::AppInfo::exeName());  // "another instance"
    ASSERT_FALSE(running.anotherInstanceRunning());

    const auto ended = RunStartUp();
    ASSERT_TRUE(ended.has_value());
    EXPECT_NE(*ended, 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("프로그램이 이미 실행중 입니다."));
    EXPECT_EQ(ui.boxes[0].title, platform::AppInfo::title());
    // No request at all proves the address service was never asked, just as the empty LoginUserId
    // shows login never ran.
    EXPECT_TRUE(http.requests().empty());
    EXPECT_TRUE(app::LoginUserId.isEmpty());
}

}  // namespace
