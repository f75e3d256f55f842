// Round trips of start-up, in process, as Main runs it: from the start to the login window ready
// for the password (address service, update check and downloads, system flag, computer check
// and the login window's connection), and from the login to the main window (the login query,
// the licensing session). The database server's general log gives the connections and statements
// (read over a connection of the benchmark's own, whose statements are left out); the HTTP server counts its own
// connections and requests. bench/run-startup-trips runs it in a network namespace of its own
// with its own server.
#include "app/frmLogin.h"
#include "app/modMain.h"
#include "app/modQuorinDBConsts.h"
#include "BuiltIn.h"
#include "net/modServerAddressUtil.h"
#include "platform/Process.h"
#include "platform/ServerWait.h"
#include "platform/Settings.h"
#include "support/Controls.h"
#include "support/HttpTestServer.h"
#include "support/ScriptedUi.h"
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

// A database connection costs three round trips before its first statement (the TCP handshake,
// the server's greeting, the login); a statement one. An HTTP connection costs one (the TCP
// handshake), a request one.
constexpr int kDbConnectTrips = 3;

struct Counts {
    int dbConnections = 0, dbStatements = 0, httpConnections = 0, httpRequests = 0;
    int total() const {
        return kDbConnectTrips * dbConnections + dbStatements + httpConnections + httpRequests;
    }
    Counts operator-(const Counts& o) const {
        return {dbConnections - o.dbConnections, dbStatements - o.dbStatements,
                httpConnections - o.httpConnections, httpRequests - o.httpRequests};
    }
};

void print(const char* phase, const Counts& c) {
    std::printf("%-26s %8d %8d %8d %8d %12d\n", phase, c.dbConnections, c.dbStatements, c.httpConnections,
                c.httpRequests, c.total());
}

TEST(StartupTrips, CountThem) {
    support::HttpTestServer http;
    http.setKeepAlive(qEnvironmentVariable("TRIPS_HTTP_KEEP", QStringLiteral("1")) == QLatin1String("1"));
    support::TempProgramFolder program;
    support::ScriptedUi ui;
    support::TestDb db;  // reads the counts
    {
        db.resetAll();
        db.exec(QStringLiteral("INSERT INTO qv_inhouse.config (skey, svalue) VALUES ('sys1', '1')"));
        db.exec(
            QStringLiteral("INSERT INTO qv_inhouse.user (id, name, password2, hidden) "
                           "VALUES ('kimjh', '김지훈', SHA1('demo1234'), 0)"));
        db.exec(
            QStringLiteral("INSERT INTO qv_inhouse.user_mac (user_id, mac_addr, block) "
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
    platform::DeleteSetting(QStringLiteral("쿼린 업무관리"), QStringLiteral("Config"),
                            QStringLiteral("passwd"));

    // Every command the server gets, to count and to show what the counts are made of.
    db.exec(QStringLiteral("SET GLOBAL log_output = 'TABLE'"));
    db.exec(QStringLiteral("TRUNCATE mysql.general_log"));
    db.exec(QStringLiteral("SET GLOBAL general_log = 1"));
    const QString ownThread = db.scalar(QStringLiteral("SELECT CONNECTION_ID()"));
    // Statements that wait for an answer; a Quit doesn't.
    const auto now = [&] {
        const auto rows =
            db.rows(QStringLiteral("SELECT SUM(command_type = 'Connect'), SUM(command_type = 'Query') "
                                   "FROM mysql.general_log WHERE thread_id <> %1")
                        .arg(ownThread));
        return Counts{rows.at(0).at(0).toInt(), rows.at(0).at(1).toInt(), http.connectionsAccepted(),
                      static_cast<int>(http.requests().size())};
    };
    const Counts start = now();
    Counts atLogin;
    QTimer login;
    QObject::connect(&login, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<app::frmLogin*>(w);
            // Ready once the computer check is done and the window's own connection stands.
            if (!form || !form->isVisible() || platform::ServerWaitRunning() ||
                support::Control<QLineEdit>(*form, "txtUserName")->isEnabled())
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

    std::printf("%-26s %8s %8s %8s %8s %12s\n", "", "db conn", "db stmt", "http con", "http req",
                "round trips");
    print("start-up to login window", atLogin - start);
    print("login to main window", atMain - atLogin);
    if (qEnvironmentVariableIsSet("TRIPS_SHOW_LOG")) {
        for (const QStringList& row :
             db.rows(QStringLiteral("SELECT thread_id, command_type, LEFT(argument, 70) "
                                    "FROM mysql.general_log WHERE thread_id <> %1")
                         .arg(ownThread)))
            std::printf("  %s\n", row.join(QStringLiteral(" | ")).toUtf8().constData());
    }
    db.exec(QStringLiteral("SET GLOBAL general_log = 0"));
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QApplication::processEvents();
    app::ReleaseInstance();
    platform::SetEndProcessHandler({});
}

}  // namespace
