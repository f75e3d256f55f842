/*
 * Drives modMain's start-up checks against the test in-house database: the system flag in the
 * config table, giving up a slow wait for it, refusing a second running instance, copying the
 * logged-in user from a recordset, and choosing built-in database credentials by host. The StartUp
 * fixture turns process ending into a ProcessEnded exception, so runStartUp can report the exit
 * code or that StartUp returned. Each flag test reseeds the config rows through its own admin
 * connection before calling CheckSystemFlag, and ScriptedUi collects the boxes that are then
 * compared by text and title.
 */
#include "app/modMain.h"

#include "BuiltIn.h"
#include "db/Recordset.h"
#include "platform/AppInfo.h"
#include "platform/InstanceGuard.h"
#include "platform/Process.h"
#include "platform/ui/WaitNotice.h"
#include "support/ScriptedUi.h"
#include "support/SlowProxy.h"
#include "support/TempFolder.h"
#include "support/TestDb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Text and title of the box shown when the flag check fails, whether the flag is wrong or the
// server cannot be reached.
const QString kFlagFailed = QStringLiteral("파일을 찾을 수 없습니다...");
const QString kFlagTitle = QStringLiteral("초기화 실패");

class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetEndProcessHandler([](int code) { throw platform::ProcessEnded{code}; });
    }
    void TearDown() override {
        // Releases any instance claim left by app::StartUp, so the next test starts without one.
        app::ReleaseInstance();
        platform::SetEndProcessHandler({});
    }
    // Rewrites the config table with the given sys1 rows in order, then one sys2 row of '1'; an
    // empty list leaves no sys1 row.
    static void seedFlags(const QStringList& values) {
        support::TestDb admin;
        admin.exec(QStringLiteral("DELETE FROM qv_inhouse.config"));
        for (const QString& v : values)
            admin.exec(
                QStringLiteral("INSERT INTO qv_inhouse.config (skey, svalue) VALUES ('sys1', '%1')").arg(v));
        admin.exec(QStringLiteral("INSERT INTO qv_inhouse.config (skey, svalue) VALUES ('sys2', '1')"));
    }
    // The exit code StartUp ended the process with, or nothing when it returned.
    static std::optional<int> runStartUp() {
        try {
            const int code = app::StartUp();
            // When StartUp returns instead of ending the process, its result must be 0.
            EXPECT_EQ(code, 0);
            return std::nullopt;
        } catch (const platform::ProcessEnded& e) {
            return e.exitCode;
        }
    }

    support::ScriptedUi ui;
    // The test's program folder; the instance test looks in it for config.ini, which any
    // connection would write.
    support::TempProgramFolder folder;
};

// (How a refused flag ends start-up, in its place after the update check, is in Main_test.)
TEST_F(StartUp, SystemFlagMustBeExactlyOneInTheFirstRow) {
    struct Case {
        QStringList rows;
        bool passes;
    };
    // Only an exact "1" passes and " 1" shows there is no trimming; with two rows only the first
    // counts, so "1","0" passes, "0","1" fails, and no row at all fails.
    for (const Case& c : {Case{{QStringLiteral("1")}, true}, Case{{QStringLiteral(" 1")}, false},
                          Case{{QStringLiteral("0")}, false}, Case{{}, false},
                          Case{{QStringLiteral("1"), QStringLiteral("0")}, true},
                          Case{{QStringLiteral("0"), QStringLiteral("1")}, false}}) {
        seedFlags(c.rows);
        ui.boxes.clear();
        const bool passed = app::CheckSystemFlag();
        const std::string what = c.rows.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(passed, c.passes) << what;
        if (c.passes) {
            EXPECT_TRUE(ui.boxes.empty()) << what;
        } else {
            ASSERT_EQ(ui.boxes.size(), 1u) << what;
            EXPECT_EQ(ui.boxes[0].text, kFlagFailed);
            EXPECT_EQ(ui.boxes[0].title, kFlagTitle);
            EXPECT_EQ(ui.boxes[0].style, 0);
        }
    }
}

TEST_F(StartUp, UnreachableInhouseServerIsReportedTwice) {
    // Nothing listens on this address, so the connection fails.
    app::InhouseDbHost = QStringLiteral("127.0.11.9");
    EXPECT_FALSE(app::CheckSystemFlag());
    // Restored before the asserts, since a failing ASSERT returns at once and would leave the host
    // changed for later tests.
    app::InhouseDbHost = support::TestDb::inhouseHost();
    ASSERT_EQ(ui.boxes.size(), 2u);
    // First the connection's own box, which asks to check the internet connection, then the flag
    // failure.
    EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("인터넷이 연결되어 있는지 확인 해 주세요.")));
    EXPECT_EQ(ui.boxes[1].text, kFlagFailed);
    EXPECT_EQ(ui.boxes[1].title, kFlagTitle);
}

#ifndef Q_OS_WIN
// The user gives up waiting for a slow in-house server (the "취소" of start-up's own notice):
// start-up ends quietly, without the message of a refused flag.
TEST_F(StartUp, CancelledWaitForTheSystemFlagEndsWithoutAMessage) {
    seedFlags({QStringLiteral("1")});
    support::SlowProxy slow(QStringLiteral("127.0.0.9"), support::TestDb::inhouseHost(), 3000);
    ASSERT_TRUE(slow.listening());
    app::InhouseDbHost = slow.address();
    // The notice start-up shows while it waits; clicking its cancel button ends CheckSystemFlag's
    // wait.
    platform::WaitNotice startUpNotice(nullptr);
    QElapsedTimer clock;
    qint64 clickedAt = -1;
    QTimer user;
    user.setSingleShot(true);
    QObject::connect(&user, &QTimer::timeout, [&] {
        clickedAt = clock.elapsed();
        QTest::mouseClick(startUpNotice.cancelButton(), Qt::LeftButton);
    });
    // Fires 100 ms after the notice appears, so the button is visible when clicked while the
    // answer is still seconds away.
    user.start(platform::WaitNotice::kShowAfterMs + 100);
    clock.start();
    const bool passed = app::CheckSystemFlag();
    const qint64 took = clock.elapsed();
    app::InhouseDbHost = support::TestDb::inhouseHost();
    // A cancelled wait returns false like a refused flag, but raises no box.
    EXPECT_FALSE(passed);
    ASSERT_GE(clickedAt, 0) << "the check ended before the user gave up";
    EXPECT_LT(took - clickedAt, 1000) << "the cancel took effect late";
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
}
#endif

TEST_F(StartUp, SecondInstanceEndsBeforeTouchingTheDatabase) {
    seedFlags({QStringLiteral("1")});
    // The test holds the instance first, so StartUp finds another one running.
    platform::InstanceGuard first(platform::AppInfo::exeName());
    ASSERT_FALSE(first.anotherInstanceRunning());
    const std::optional<int> ended = runStartUp();
    ASSERT_TRUE(ended);
    // Start-up ends the process with a nonzero code and one box titled with the program title.
    EXPECT_NE(*ended, 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("프로그램이 이미 실행중 입니다."));
    EXPECT_EQ(ui.boxes[0].title, platform::AppInfo::title());
    // Every connection records its thread in config.ini: none was made.
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("config.ini"))));
}

TEST(CheckLogin, CopiesIdAndNameOrReportsTheMissingField) {
    support::ScriptedUi ui;
    db::Recordset rs;
    // An in-memory recordset with id and name fields and one row, needing no database.
    rs.AppendField(QStringLiteral("id"), 30);
    rs.AppendField(QStringLiteral("name"), 50);
    rs.Open();
    rs.AddNew();
    rs.SetValue(0, u"kimjh");
    rs.SetValue(1, u"김지훈");
    rs.Update();
    EXPECT_TRUE(app::CheckLogin(rs));
    EXPECT_EQ(app::LoginUserId, QStringLiteral("kimjh"));
    EXPECT_EQ(app::LoginUserName, QStringLiteral("김지훈"));
    EXPECT_FALSE(rs.Eof()) << "the row is not moved";

    db::Recordset noName;
    noName.AppendField(QStringLiteral("id"), 30);
    noName.Open();
    noName.AddNew();
    // Without a name field CheckLogin returns false and reports error 3265 with its own and its
    // module's name.
    EXPECT_FALSE(app::CheckLogin(noName));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              QStringLiteral("Error 3265 (Item cannot be found in the collection corresponding to the "
                             "requested name or ordinal.) in procedure CheckLogin of Module modMain"));
}

TEST(Credentials, KnownServersGetTheFirstPairComparedLiterally) {
    const QString knownUser = QString::fromLatin1(QByteArray::fromBase64(builtin::kDbUserKnown));
    const QString knownPass = QString::fromLatin1(QByteArray::fromBase64(builtin::kDbPassKnown));
    const QString otherUser = QString::fromLatin1(QByteArray::fromBase64(builtin::kDbUserOther));
    const QString otherPass = QString::fromLatin1(QByteArray::fromBase64(builtin::kDbPassOther));
    // The two built-in pairs must differ, or the test could not tell which one a host got.
    ASSERT_NE(knownUser, otherUser);
    struct Case {
        QString host;
        bool known;
    };
    // Only the two built-in license hosts get the first pair; any other text, zero-padded, a name
    // or empty, gets the second.
    for (const Case& c : {Case{QString::fromLatin1(builtin::kLicenseHost), true},
                          Case{QString::fromLatin1(builtin::kLicenseHostAlt), true},
                          Case{QStringLiteral("127.000.011.001"), false},
                          Case{QStringLiteral("localhost"), false}, Case{QString(), false}}) {
        EXPECT_EQ(app::GetDbUserForServer(c.host), c.known ? knownUser : otherUser) << c.host.toStdString();
        EXPECT_EQ(app::GetDbPasswordForServer(c.host), c.known ? knownPass : otherPass)
            << c.host.toStdString();
    }
}

}  // namespace
