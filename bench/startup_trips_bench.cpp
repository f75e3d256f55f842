// Round trips of start-up, in process, as Main runs it: from the start to the login window ready
// for the password (address service, update check and downloads, system flag, computer check
// and the login window's connection), and from the login to the main window (the login query,
// the licensing session). The database is reached through counting relays on the built-in
// addresses; the HTTP server counts its own connections and requests. bench/run-startup-trips
// runs it in a network namespace of its own with its own server.
#include "app/frmLogin.h"
#include "app/modMain.h"
#include "app/modQuorinDBConsts.h"
#include "BuiltIn.h"
#include "net/modServerAddressUtil.h"
#include "platform/Process.h"
#include "platform/Settings.h"
#include "support/Controls.h"
#include "support/HttpTestServer.h"
#include "support/ScriptedUi.h"
#include "support/SlowProxy.h"
#include "support/TempFolder.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <gtest/gtest.h>

namespace {

const QString kUpdateDir = QStringLiteral("/download/자동업데이트_v1/");

struct Counts {
    int dbConnections = 0, dbAnswers = 0, httpConnections = 0, httpRequests = 0;
    int total() const { return dbConnections + dbAnswers + httpConnections + httpRequests; }
    Counts operator-(const Counts& o) const {
        return {dbConnections - o.dbConnections, dbAnswers - o.dbAnswers, httpConnections - o.httpConnections,
                httpRequests - o.httpRequests};
    }
};

void print(const char* phase, const Counts& c) {
    std::printf("%-28s %5d %9d %9d %9d %7d\n", phase, c.dbConnections, c.dbAnswers, c.httpConnections,
                c.httpRequests, c.total());
}

TEST(StartupTrips, CountThem) {
    const QString target = qEnvironmentVariable("TRIPS_DB_ADDRESS", QStringLiteral("127.0.0.7"));
    support::SlowProxy license(QString::fromLatin1(builtin::kLicenseHost), target, 0);
    support::SlowProxy inhouse(QString::fromLatin1(builtin::kInhouseHost), target, 0);
    ASSERT_TRUE(license.listening() && inhouse.listening());
    support::HttpTestServer http;
    http.setKeepAlive(qEnvironmentVariable("TRIPS_HTTP_KEEP", QStringLiteral("1")) == QLatin1String("1"));
    support::TempProgramFolder program;
    support::ScriptedUi ui;
    {
        support::TestDb db;
        db.resetAll();
        db.exec(QStringLiteral("INSERT INTO qv_inhouse.config (skey, svalue) VALUES ('sys1', '1')"));
        db.exec(QStringLiteral("INSERT INTO qv_inhouse.user (id, name, password2, hidden) "
                               "VALUES ('kimjh', '김지훈', SHA1('demo1234'), 0)"));
        db.exec(QStringLiteral("INSERT INTO qv_inhouse.user_mac (user_id, mac_addr, block) "
                               "VALUES ('kimjh', '001A2B3C4D5E', 0)"));
    }
    net::SetAddressServiceHost(http.hostPort());
    net::ClearServerAddressSetting();
    http.serve(QStringLiteral("/serverinfo/server-address-checker.php"), 200,
               QStringLiteral(R"({"success": true, "data": {"ver": 7, "servers": [)"
                              R"({"name": "자동업데이트_런처", "host": "%1"},)"
                              R"({"name": "사내메신저DB서버", "host": "%2"}]}})")
                   .arg(http.hostPort(), QString::fromLatin1(builtin::kInhouseHost))
                   .toUtf8());
    // A newer checker: the build number and both programs are fetched.
    http.serve(kUpdateDir + QStringLiteral("AutoVersionCheckerV1_lastver.txt"), 200, "1\r\n");
    http.serve(kUpdateDir + QStringLiteral("AutoVersionCheckerV1.exe"), 200, "#!/bin/sh\n");
    http.serve(kUpdateDir + QStringLiteral("filechanger.exe"), 200, "#!/bin/sh\n");
    app::SetMacAddressSource([] { return std::optional<QString>(QStringLiteral("00-1A-2B-3C-4D-5E")); });
    platform::SetEndProcessHandler([](int code) { throw platform::ProcessEnded{code}; });
    platform::DeleteSetting(QStringLiteral("쿼린 업무관리"), QStringLiteral("Config"), QStringLiteral("passwd"));

    const auto now = [&] {
        return Counts{license.connections() + inhouse.connections(), license.answers() + inhouse.answers(),
                      http.connectionsAccepted(), static_cast<int>(http.requests().size())};
    };
    const Counts start = now();
    Counts atLogin;
    QTimer login;
    QObject::connect(&login, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<app::frmLogin*>(w);
            if (!form || !form->isVisible() || support::Control<QLineEdit>(*form, "txtUserName")->isEnabled())
                continue;
            login.stop();
            atLogin = now();
            support::Control<QLineEdit>(*form, "txtPassword")->setText(QStringLiteral("demo1234"));
            support::Control<QPushButton>(*form, "cmdOK")->click();
            return;
        }
    });
    login.start(10);
    int returned = 0;
    try {
        returned = app::StartUp();
    } catch (const platform::ProcessEnded& e) {
        FAIL() << "start-up ended with " << e.exitCode << ": " << ui.boxTexts().join(u'|').toStdString();
    }
    const Counts atMain = now();
    EXPECT_EQ(returned, -1);
    EXPECT_EQ(app::LoginUserId, QStringLiteral("kimjh"));

    std::printf("%-28s %5s %9s %9s %9s %7s\n", "", "db tcp", "db answers", "http tcp", "http req", "total");
    print("start-up to login window", atLogin - start);
    print("login to main window", atMain - atLogin);
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QApplication::processEvents();
    app::ReleaseInstance();
    platform::SetEndProcessHandler({});
}

}  // namespace
