// The auto-update launcher against a real HTTP server on loopback, with real PE files as the
// local version checker and stand-ins that record how they were run as the companion programs
// it runs (shell scripts; a small program on Windows).
#include "app/modAutoUpdateV1_Download.h"
#include "app/modAutoUpdateV1_Launcher.h"
#include "app/modMain.h"
#include "net/HttpClient.h"
#include "platform/AppInfo.h"
#include "platform/Process.h"
#include "platform/ui/WaitNotice.h"

#include "support/HttpTestServer.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

using platform::ProcessEnded;
using support::HttpTestServer;

namespace {

const QString kFolder = QStringLiteral("/download/자동업데이트_v1/");
const QString kEncodedFolder =
    QStringLiteral("/download/%EC%9E%90%EB%8F%99%EC%97%85%EB%8D%B0%EC%9D%B4%ED%8A%B8_v1/");
const QString kCheckerMessage =
    QStringLiteral("AutoVersionCheckerV1.exe의 최신버전 정보를 읽어올 수 없습니다!");

QString fixture(const char* name) { return QStringLiteral(VELTORIN_PE_FIXTURES "/") + QLatin1String(name); }

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (executable)
        app::MakeExecutable(path);
}

#ifndef _WIN32
// A stand-in "program": records its arguments and working folder into a file, and may leave
// the new build behind as the real version checker would.
QByteArray script(const char* record, bool leaveNewBuild) {
    QByteArray s = "#!/bin/sh\nprintf '%s\\n' \"$@\" > ";
    s += record;
    s += ".tmp\npwd >> ";
    s += record;
    s += ".tmp\n";
    if (leaveNewBuild)
        s += "echo new > \"New_${1#*;}\"\n";
    // Renamed when complete, so a test that polls never sees half a record.
    s += QByteArray("mv ") + record + ".tmp " + record + "\n";
    return s;
}
#endif

class AutoUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        savedHost_ = app::UpdateServerHost;
        app::UpdateServerHost = server.hostPort();
        net::SetDefaultHttpLimits({1000, 1000, 1000});
        platform::SetEndProcessHandler([](int code) { throw ProcessEnded{code}; });
    }
    void TearDown() override {
        platform::SetEndProcessHandler({});
        net::SetDefaultHttpLimits({});
        app::UpdateServerHost = savedHost_;
    }

    QString path(const QString& name) const { return folder.path(name); }
    QString program() const { return platform::AppInfo::exeFileName(); }
    void serveLatest(const QByteArray& text, int status = 200) {
        server.serve(kFolder + "AutoVersionCheckerV1_lastver.txt", status, text);
    }
    // The companion program `name` (without ".exe") as the stand-in that records its arguments
    // and working folder into `record`: a shell script, or on Windows a small program told
    // what to do by a file beside it.
    QByteArray companion(const QString& name, const char* record, bool leaveNewBuild = false) {
#ifdef _WIN32
        writeFile(path(name + ".recorder"), QByteArray(record) + (leaveNewBuild ? "\nnew\n" : "\n"));
        return readAll(QStringLiteral(VELTORIN_RECORDER_EXE));
#else
        Q_UNUSED(name);
        return script(record, leaveNewBuild);
#endif
    }
    QByteArray checker(bool leaveNewBuild = false) {
        return companion(QStringLiteral("AutoVersionCheckerV1"), "checker.txt", leaveNewBuild);
    }
    QByteArray changer() { return companion(QStringLiteral("filechanger"), "changer.txt"); }
    void serveCompanions(const QByteArray& checker, const QByteArray& changer) {
        server.serve(kFolder + "AutoVersionCheckerV1.exe", 200, checker);
        server.serve(kFolder + "filechanger.exe", 200, changer);
    }
    QStringList downloads() const {
        QStringList names;
        for (const QString& line : server.requestLines())
            if (line.contains(".exe"))
                names.append(line.section(' ', 1, 1).section('/', -1));
        return names;
    }

    HttpTestServer server;
    support::TempProgramFolder folder;
    support::ScriptedUi ui;

private:
    QString savedHost_;
};

TEST_F(AutoUpdate, CurrentCheckerIsNotDownloadedAndTheLatestBuildIsAskedForFresh) {
    writeFile(path("AutoVersionCheckerV1.exe"), readAll(fixture("checker12.exe")));
    serveLatest("12");
    serveCompanions("x", "y");

    EXPECT_TRUE(app::AutoUpdaterSelfUpdate());
    EXPECT_EQ(app::UpdateBaseUrl(), "http://" + server.hostPort() + kEncodedFolder);
    ASSERT_EQ(server.requestLines(),
              QStringList{"GET " + kEncodedFolder + "AutoVersionCheckerV1_lastver.txt HTTP/1.1"});
    const auto request = server.requests().front();
    EXPECT_EQ(request.header("User-Agent"), "VB OpenUrl");
    EXPECT_EQ(request.header("Cache-Control"), "no-cache");
    EXPECT_TRUE(ui.boxes.empty());
}

// The local checker is build 12 (its FileVersion is 1.0.0.12).
TEST_F(AutoUpdate, LatestBuildTextDecidesTheDownload) {
    const struct {
        QByteArray latest;
        int status;
        bool result;
        bool downloads;
        QStringList boxes;
    } cases[] = {
        {"13", 200, true, true, {}},
        {"12\r\n", 200, true, false, {}},
        {"11", 200, true, false, {}},
        {"v13", 200, true, false, {}},  // not starting with a digit: build 0
        {"", 200, false, false, {kCheckerMessage}},
        {"   ", 200, false, false, {kCheckerMessage}},
        // An error page is no build number, whatever its first bytes say.
        {"404 not found", 404, false, false, {kCheckerMessage}},
        // Too long for a build number: reported, and nothing is downloaded on it.
        {"99999999999999999999",
         200,
         true,
         false,
         {"Error 6 (Overflow) in procedure AutoUpdaterSelfUpdate of Module modAutoUpdateV1_Launcher"}},
    };
    const QByteArray checker12 = readAll(fixture("checker12.exe"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.latest.toStdString());
        writeFile(path("AutoVersionCheckerV1.exe"), checker12);
        QFile::remove(path("filechanger.exe"));
        server.clear();
        ui.boxes.clear();
        serveLatest(c.latest, c.status);
        serveCompanions("#!/bin/sh\n# new checker\n", "#!/bin/sh\n# changer\n");

        EXPECT_EQ(app::AutoUpdaterSelfUpdate(), c.result);
        EXPECT_EQ(ui.boxTexts(), c.boxes);
        if (c.downloads) {
            EXPECT_EQ(downloads(), (QStringList{"AutoVersionCheckerV1.exe", "filechanger.exe"}));
            EXPECT_EQ(readAll(path("AutoVersionCheckerV1.exe")), "#!/bin/sh\n# new checker\n");
            EXPECT_EQ(readAll(path("filechanger.exe")), "#!/bin/sh\n# changer\n");
            EXPECT_TRUE(QFileInfo(path("filechanger.exe")).isExecutable());
        } else {
            EXPECT_TRUE(downloads().isEmpty());
            EXPECT_EQ(readAll(path("AutoVersionCheckerV1.exe")), checker12);
        }
    }
}

TEST_F(AutoUpdate, UnreadableLatestBuildShowsTheCriticalMessageAndStartUpGoesOn) {
    server.hang(kFolder + "AutoVersionCheckerV1_lastver.txt");
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(app::RunAutoUpdate(false));  // returned: start-up goes on
    EXPECT_LT(timer.elapsed(), 5000);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, kCheckerMessage);
    EXPECT_EQ(ui.boxes[0].style, platform::kCritical);
    EXPECT_EQ(ui.boxes[0].title, platform::AppInfo::title());
}

// The user gives up waiting for the latest build (the "취소" of start-up's own notice): the check
// ends at once and quietly, where an unreadable answer says so (above).
TEST_F(AutoUpdate, CancelledWaitForTheLatestBuildEndsTheCheckWithoutAMessage) {
    server.hang(kFolder + "AutoVersionCheckerV1_lastver.txt");
    platform::WaitNotice startUpNotice(nullptr);
    QElapsedTimer timer;
    qint64 clickedAt = -1;
    QTimer user;
    user.setSingleShot(true);
    QObject::connect(&user, &QTimer::timeout, [&] {
        clickedAt = timer.elapsed();
        QTest::mouseClick(startUpNotice.cancelButton(), Qt::LeftButton);
    });
    user.start(platform::WaitNotice::kShowAfterMs + 100);
    timer.start();
    EXPECT_FALSE(app::RunAutoUpdate(false));  // returned: start-up goes on
    ASSERT_GE(clickedAt, 0) << "the check ended before the user gave up";
    EXPECT_LT(timer.elapsed() - clickedAt, 1000) << "the cancel took effect late";
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
    EXPECT_TRUE(downloads().isEmpty());
}

TEST_F(AutoUpdate, FailedCheckerDownloadKeepsTheOldCheckerAndSkipsTheFileChanger) {
    writeFile(path("AutoVersionCheckerV1.exe"), readAll(fixture("checker12.exe")));
    serveLatest("13");
    server.serve(kFolder + "AutoVersionCheckerV1.exe", 500, "broken");
    server.serve(kFolder + "filechanger.exe", 200, "y");
    EXPECT_FALSE(app::AutoUpdaterSelfUpdate());
    EXPECT_EQ(downloads(), QStringList{"AutoVersionCheckerV1.exe"});
    EXPECT_EQ(readAll(path("AutoVersionCheckerV1.exe")), readAll(fixture("checker12.exe")));
    EXPECT_FALSE(QFile::exists(path("filechanger.exe")));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(AutoUpdate, WithoutNewBuildStartUpGoesOnSilentlyAfterTheCheckerRan) {
    writeFile(path(program()), "me", true);
    serveLatest("1");  // no local checker: build 0
    serveCompanions(checker(), changer());

    EXPECT_FALSE(app::RunAutoUpdate(false));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(downloads(), (QStringList{"AutoVersionCheckerV1.exe", "filechanger.exe"}));
    // Revision ; program file name, run in the program folder, waited for.
    EXPECT_EQ(readAll(path("checker.txt")), QStringLiteral("%1;%2\n%3\n")
                                                .arg(platform::AppInfo::versionRevision())
                                                .arg(program(), folder.path())
                                                .toUtf8());
    EXPECT_FALSE(QFile::exists(path("changer.txt")));
}

TEST_F(AutoUpdate, WithoutTheProgramFileTheCheckerIsNotRun) {
    writeFile(path("AutoVersionCheckerV1.exe"), checker(), true);
    EXPECT_FALSE(app::RunAutoUpdate(true));
    EXPECT_FALSE(QFile::exists(path("checker.txt")));
    EXPECT_TRUE(server.requestLines().isEmpty());
}

TEST_F(AutoUpdate, NewBuildIsHandedToTheFileChangerAndTheProcessEnds) {
    writeFile(path(program()), "me", true);
    serveLatest("13");
    serveCompanions(checker(true), changer());

    try {
        app::RunAutoUpdate(false);
        FAIL() << "the process should have ended";
    } catch (const ProcessEnded& end) {
        EXPECT_EQ(end.exitCode, 0);
    }
    EXPECT_TRUE(QFile::exists(path("New_" + program())));
    // The file changer runs on its own and renames its record into place when it is complete.
    // A new process under Wine on a busy machine may take many seconds to start: the bound is
    // for a hung changer, not a measure.
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(path("changer.txt")) && timer.elapsed() < 120000)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(path("changer.txt"))) << "the file changer left no record in 120 s";
    EXPECT_EQ(readAll(path("changer.txt")),
              QStringLiteral("%1;New_%1\n%2\n").arg(program(), folder.path()).toUtf8());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(AutoUpdate, NewBuildWithoutFileChangerShowsTheMessageOpensTheFolderAndEnds) {
    writeFile(path(program()), "me", true);
    writeFile(path("AutoVersionCheckerV1.exe"), checker(true), true);

    EXPECT_THROW(app::RunAutoUpdate(true), ProcessEnded);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "파일교체 프로그램을 찾을 수 없습니다.\r\n\r\n" +
                                    QDir::toNativeSeparators(path("filechanger.exe")));
    EXPECT_EQ(ui.boxes[0].style, platform::kOkOnly);
    EXPECT_EQ(ui.opened, QStringList{folder.path()});
}

// The build number and both programs come over one connection when the update server keeps
// connections open, and over one each when it closes them.
TEST_F(AutoUpdate, UpdateFilesComeOverOneConnectionWhereTheServerKeepsIt) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "server keeps connections" : "server closes each");
        HttpTestServer own;
        own.setKeepAlive(keep);
        app::UpdateServerHost = own.hostPort();
        QFile::remove(path("AutoVersionCheckerV1.exe"));
        QFile::remove(path("filechanger.exe"));
        own.serve(kFolder + "AutoVersionCheckerV1_lastver.txt", 200, "13");
        own.serve(kFolder + "AutoVersionCheckerV1.exe", 200, "#!/bin/sh\n# new checker\n");
        own.serve(kFolder + "filechanger.exe", 200, "#!/bin/sh\n# changer\n");

        EXPECT_TRUE(app::AutoUpdaterSelfUpdate());
        EXPECT_EQ(own.requestLines().size(), 3);
        EXPECT_EQ(own.connectionsAccepted(), keep ? 1 : 3);
        EXPECT_EQ(readAll(path("AutoVersionCheckerV1.exe")), "#!/bin/sh\n# new checker\n");
        EXPECT_EQ(readAll(path("filechanger.exe")), "#!/bin/sh\n# changer\n");
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
    }
}

}  // namespace
