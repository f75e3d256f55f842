// The login window against the real in-house database: which computer may start, which staff
// member it belongs to, the password check, and the remembered password.
#include "app/frmLogin.h"
#include "app/modMain.h"
#include "app/modQuorinDBConsts.h"
#include "platform/Process.h"
#include "platform/Settings.h"
#include "support/Controls.h"
#include "support/ScriptedUi.h"
#include "support/TestDb.h"
#ifndef Q_OS_WIN
#include "support/SlowProxy.h"
#endif
#include "platform/ui/WaitNotice.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include "support/QtTestPrinters.h"

#include <gtest/gtest.h>

namespace {

// The MAC address as the window reports it: the source set in SetUp gives it with dashes, and the
// window matches and shows it in this form, without them.
const QString kMac = QStringLiteral("001A2B3C4D5E");
// Application name under which the window keeps its remembered-password flag and text, in the
// "Config" section.
const QString kSettingsApp = QStringLiteral("쿼린 업무관리");
// Expected text of the box shown just before start-up ends for a computer that may not start.
const QString kNotAllowed = QStringLiteral("허용되지 않은 컴퓨터입니다. 관리자에게 문의바랍니다.");
const QString kWrongPassword = QStringLiteral("암호가 잘못되었습니다.");

QString Setting(const QString& key) {
    return platform::GetSetting(kSettingsApp, QStringLiteral("Config"), key, QStringLiteral("<none>"));
}

// Each helper finds a child control of the window by its object name, so the tests reach the
// controls only through these names.
QLineEdit* txtUserName(app::frmLogin& w) { return support::Control<QLineEdit>(w, "txtUserName"); }
QLineEdit* txtPassword(app::frmLogin& w) { return support::Control<QLineEdit>(w, "txtPassword"); }
QCheckBox* chkpwdSave(app::frmLogin& w) { return support::Control<QCheckBox>(w, "chkpwdSave"); }
QPushButton* cmdOK(app::frmLogin& w) { return support::Control<QPushButton>(w, "cmdOK"); }
QPushButton* cmdCancel(app::frmLogin& w) { return support::Control<QPushButton>(w, "cmdCancel"); }

class LoginTest : public ::testing::Test {
protected:
    // The test database is emptied and the global login state cleared, so no earlier test's user
    // can satisfy a later test's assertions.
    void SetUp() override {
        db.resetAll();
        app::InhouseDbHost = support::TestDb::inhouseHost();
        app::AppTitle = QStringLiteral("Veltorin");
        app::LoginUserId.clear();
        app::LoginUserName.clear();
        // Every test runs on the computer with address kMac unless it replaces this source; the
        // dashed form checks that the separators are dropped before matching.
        app::SetMacAddressSource([] { return std::optional<QString>(QStringLiteral("00-1A-2B-3C-4D-5E")); });
        // Ending the process throws ProcessEnded instead, so a test outlives the end of start-up
        // and can read the exit code.
        platform::SetEndProcessHandler([](int code) { throw platform::ProcessEnded{code}; });
        // Both remembered-password settings are removed, so the window's constructor finds nothing
        // to restore unless a test calls Remember.
        platform::DeleteSetting(kSettingsApp, QStringLiteral("Config"), QStringLiteral("issave_passwd"));
        platform::DeleteSetting(kSettingsApp, QStringLiteral("Config"), QStringLiteral("passwd"));
    }
    // Clears the MAC source and end handler set in SetUp, so neither leaks into tests outside this
    // fixture.
    void TearDown() override {
        app::SetMacAddressSource({});
        platform::SetEndProcessHandler({});
    }

    // passwordSql is pasted into SHA1(...) as SQL, so callers pass a quoted literal such as
    // 'demo1234' and the server stores its digest; hidden=1 makes a user the login refuses.
    void AddUser(const QString& id, const QString& name, const QString& passwordSql, int hidden = 0) {
        db.exec(
            QStringLiteral(
                "INSERT INTO qv_inhouse.user (id, name, password2, hidden) VALUES ('%1', '%2', SHA1(%3), %4)")
                .arg(id, name, passwordSql)
                .arg(hidden));
    }
    // block=1 gives a row for the address that does not let the computer start.
    void AddMac(const QString& userId, const QString& mac, int block = 0) {
        db.exec(QStringLiteral(
                    "INSERT INTO qv_inhouse.user_mac (user_id, mac_addr, block) VALUES ('%1', '%2', %3)")
                    .arg(userId, mac)
                    .arg(block));
    }
    // save is stored as given, so a test can put flags other than "1".
    void Remember(const QString& save, const QString& password) {
        platform::SaveSetting(kSettingsApp, QStringLiteral("Config"), QStringLiteral("issave_passwd"), save);
        platform::SaveSetting(kSettingsApp, QStringLiteral("Config"), QStringLiteral("passwd"), password);
    }
    // Shows the window and runs its first activation as the platform would.
    void Open(app::frmLogin& w) {
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));  // focus changes need an active window
        w.Form_Activate();
    }
    // Focus goes to the password box first so that moving it away later counts as leaving the box;
    // clear() then keyClicks reproduces typing the whole text.
    void Type(app::frmLogin& w, const QString& password) {
        txtPassword(w)->setFocus(Qt::MouseFocusReason);
        txtPassword(w)->clear();
        QTest::keyClicks(txtPassword(w), password);
    }

    support::TestDb db;
    // Collects every message box the code raises, with its text and title, in ui.boxes instead of
    // showing it.
    support::ScriptedUi ui;
};

// Whether the address is not registered at all or its row is blocked, start-up ends with the same
// message and a nonzero code.
TEST_F(LoginTest, ComputerNotAllowedEndsWithMacAddress) {
    const struct {
        const char* what;
        QString registeredMac;
        int block;
    } cases[] = {
        {"not registered", QStringLiteral("AABBCCDDEEFF"), 0},
        {"blocked", kMac, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The set-up is repeated inside the loop, so each case starts from an empty database and
        // no collected boxes.
        db.resetAll();
        ui.boxes.clear();
        AddUser(QStringLiteral("kimjh"), QStringLiteral("김지훈"), QStringLiteral("'demo1234'"));
        AddMac(QStringLiteral("kimjh"), c.registeredMac, c.block);
        app::frmLogin w;
        // Shown without Open: Form_Activate ends the process here, so it is called inside try
        // instead of through Open's waits.
        w.show();
        try {
            w.Form_Activate();
            // Reached only when Form_Activate returns normally, which neither case may do.
            ADD_FAILURE() << "the process should have ended";
        } catch (const platform::ProcessEnded& e) {
            EXPECT_NE(e.exitCode, 0);
        }
        ASSERT_EQ(ui.boxes.size(), 1u);
        // Traced: the source gives 00-1A-2B-3C-4D-5E and the message ends with "\r\nMAC:
        // 001A2B3C4D5E".
        EXPECT_EQ(ui.boxes[0].text, kNotAllowed + QStringLiteral("\r\nMAC: ") + kMac);
        EXPECT_EQ(ui.boxes[0].title, QStringLiteral("Veltorin"));
        EXPECT_FALSE(w.LoginSucceeded);
    }
}

TEST_F(LoginTest, NoAdapterIsNotAllowedWithEmptyAddress) {
    // An empty optional means no network adapter was found; the message then ends right after
    // "MAC: ".
    app::SetMacAddressSource([] { return std::optional<QString>(); });
    AddMac(QStringLiteral("kimjh"), QStringLiteral("AABBCCDDEEFF"));
    app::frmLogin w;
    w.show();
    EXPECT_THROW(w.Form_Activate(), platform::ProcessEnded);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, kNotAllowed + QStringLiteral("\r\nMAC: "));
}

TEST_F(LoginTest, FirstRegistrationDecidesTheUserAndFixesTheId) {
    AddUser(QStringLiteral("kimjh"), QStringLiteral("김지훈"), QStringLiteral("'demo1234'"));
    AddUser(QStringLiteral("leesy"), QStringLiteral("이서연"), QStringLiteral("'demo1234'"));
    // leesy's row is inserted before kimjh's for the same address, and the first registration
    // decides: GetAllowMyPC returns leesy.
    AddMac(QStringLiteral("leesy"), kMac);
    AddMac(QStringLiteral("kimjh"), kMac);
    EXPECT_EQ(app::GetAllowMyPC(), QStringLiteral("leesy"));

    app::frmLogin w;
    Open(w);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(txtUserName(w)->text(), QStringLiteral("leesy"));
    // The user name comes from the computer, and the box is disabled so it cannot be changed.
    EXPECT_FALSE(txtUserName(w)->isEnabled());
    EXPECT_TRUE(w.isVisible());  // nothing remembered: waits for the password
    EXPECT_FALSE(w.LoginSucceeded);
}

TEST_F(LoginTest, PasswordsLogInExactlyAndWrongOnesAreRefused) {
    // Quotes are doubled before backslashes: the stored digest is of the text as typed.
    AddUser(QStringLiteral("kimjh"), QStringLiteral("김지훈"), QStringLiteral("'it''s\\\\x\\\\''y'"));
    AddMac(QStringLiteral("kimjh"), kMac);
    {
        app::frmLogin w;
        Open(w);
        // Traced: the AddUser literal reaches the server as 'it''s\\x\\''y', which it reads as
        // it's\x\'y, the very characters typed here, so the two digests match.
        Type(w, QStringLiteral("it's\\x\\'y"));
        w.cmdOK_Click();
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(u'|').toStdString();
        EXPECT_TRUE(w.LoginSucceeded);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(app::LoginUserId, QStringLiteral("kimjh"));
        EXPECT_EQ(app::LoginUserName, QStringLiteral("김지훈"));
    }
    for (const QString& wrong :
         {QStringLiteral("it's\\x"), QStringLiteral("' OR '1'='1"), QStringLiteral("\\' OR 1=1 -- ")}) {
        SCOPED_TRACE(wrong.toStdString());
        ui.boxes.clear();
        app::frmLogin w;
        Open(w);
        Type(w, wrong);
        w.cmdOK_Click();
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, kWrongPassword);
        EXPECT_EQ(ui.boxes[0].title, QStringLiteral("로그인"));
        EXPECT_FALSE(w.LoginSucceeded);
        EXPECT_TRUE(w.isVisible());
        // After a refusal the password box has focus with its whole text selected, so typing again
        // replaces it.
        EXPECT_EQ(w.focusWidget(), txtPassword(w));
        EXPECT_EQ(txtPassword(w)->selectedText(), wrong);
    }
}

TEST_F(LoginTest, HiddenUserIsRefused) {
    // hidden=1 with the right password: the refusal reads like a wrong password and no user id is
    // set.
    AddUser(QStringLiteral("parkmk"), QStringLiteral("박민규"), QStringLiteral("'demo1234'"), 1);
    AddMac(QStringLiteral("parkmk"), kMac);
    app::frmLogin w;
    Open(w);
    Type(w, QStringLiteral("demo1234"));
    w.cmdOK_Click();
    EXPECT_EQ(ui.boxTexts(), QStringList{kWrongPassword});
    EXPECT_FALSE(w.LoginSucceeded);
    EXPECT_TRUE(app::LoginUserId.isEmpty());
}

TEST_F(LoginTest, RememberedPasswordLogsInAtFirstActivation) {
    AddUser(QStringLiteral("kimjh"), QStringLiteral("김지훈"), QStringLiteral("'demo1234'"));
    AddMac(QStringLiteral("kimjh"), kMac);
    Remember(QStringLiteral("1"), QStringLiteral("demo1234"));
    app::frmLogin w;
    // The constructor restores the remembered text and the checked box before the window is ever
    // activated.
    EXPECT_EQ(txtPassword(w)->text(), QStringLiteral("demo1234"));
    EXPECT_TRUE(chkpwdSave(w)->isChecked());
    // With both restored, the first activation tries the password itself and logs in without a
    // click.
    Open(w);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(w.LoginSucceeded);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(app::LoginUserId, QStringLiteral("kimjh"));
    // Loading restored the box without writing anything.
    EXPECT_EQ(Setting(QStringLiteral("issave_passwd")), QStringLiteral("1"));
}

TEST_F(LoginTest, StaleRememberedPasswordShowsTheMessageAtOnce) {
    AddUser(QStringLiteral("kimjh"), QStringLiteral("김지훈"), QStringLiteral("'new-secret'"));
    AddMac(QStringLiteral("kimjh"), kMac);
    Remember(QStringLiteral("1"), QStringLiteral("demo1234"));
    app::frmLogin w;
    Open(w);
    // A remembered password that no longer matches is tried at activation and refused there; the
    // window stays open with the stored text selected.
    EXPECT_EQ(ui.boxTexts(), QStringList{kWrongPassword});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(txtPassword(w)->selectedText(), QStringLiteral("demo1234"));
}

TEST_F(LoginTest, RememberFlagThatIsNotTheNumberOneLeavesTheBoxUnchecked) {
    for (const QString& stored :
         {QStringLiteral("abc"), QStringLiteral(""), QStringLiteral("0"), QStringLiteral("2")}) {
        SCOPED_TRACE(stored.toStdString());
        Remember(stored, QStringLiteral("pw"));
        app::frmLogin w;
        EXPECT_FALSE(chkpwdSave(w)->isChecked());
        EXPECT_EQ(Setting(QStringLiteral("issave_passwd")), stored);  // loading writes nothing
    }
    Remember(QStringLiteral("1"), QStringLiteral("pw"));
    app::frmLogin w;
    EXPECT_TRUE(chkpwdSave(w)->isChecked());
}

TEST_F(LoginTest, SaveBoxStoresAndErasesAtOnce) {
    AddUser(QStringLiteral("kimjh"), QStringLiteral("김지훈"), QStringLiteral("'demo1234'"));
    AddMac(QStringLiteral("kimjh"), kMac);
    app::frmLogin w;
    Open(w);
    Type(w, QStringLiteral("typed"));
    // Checking the box stores the flag "1" and the current text at once, with no login attempt.
    chkpwdSave(w)->setChecked(true);
    EXPECT_EQ(Setting(QStringLiteral("issave_passwd")), QStringLiteral("1"));
    EXPECT_EQ(Setting(QStringLiteral("passwd")), QStringLiteral("typed"));
    chkpwdSave(w)->setChecked(false);
    EXPECT_EQ(Setting(QStringLiteral("issave_passwd")), QStringLiteral("0"));
    EXPECT_EQ(Setting(QStringLiteral("passwd")), QString());
}

TEST_F(LoginTest, ChangedPasswordIsStoredWhenTheBoxLosesFocusEvenIfLoginFails) {
    AddUser(QStringLiteral("kimjh"), QStringLiteral("김지훈"), QStringLiteral("'demo1234'"));
    AddMac(QStringLiteral("kimjh"), kMac);
    // The flag "1" leaves the box checked, and only then does leaving the password box store its
    // text.
    Remember(QStringLiteral("1"), QStringLiteral("old-wrong"));
    app::frmLogin w;
    Open(w);  // the stale password is refused at once
    // Drops the refusal raised for the stale password during Open.
    ui.boxes.clear();
    Type(w, QStringLiteral("newer"));
    EXPECT_EQ(Setting(QStringLiteral("passwd")), QStringLiteral("old-wrong"));  // not while typing
    cmdOK(w)->setFocus(Qt::MouseFocusReason);  // the click on 확인 takes the focus first
    EXPECT_EQ(Setting(QStringLiteral("passwd")), QStringLiteral("newer"));
    w.cmdOK_Click();
    EXPECT_EQ(ui.boxTexts(), QStringList{kWrongPassword});

    // Focus that comes and goes without a change stores nothing.
    platform::SaveSetting(kSettingsApp, QStringLiteral("Config"), QStringLiteral("passwd"),
                          QStringLiteral("x"));
    // The setting was changed to "x" behind the window while the box still holds "newer", already
    // stored, so focus in and out is no change and "x" stays.
    txtPassword(w)->setFocus(Qt::MouseFocusReason);
    cmdCancel(w)->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(Setting(QStringLiteral("passwd")), QStringLiteral("x"));
}

TEST_F(LoginTest, CancelAndCloseBoxLeaveLoginFailed) {
    AddUser(QStringLiteral("kimjh"), QStringLiteral("김지훈"), QStringLiteral("'demo1234'"));
    AddMac(QStringLiteral("kimjh"), kMac);
    {
        app::frmLogin w;
        Open(w);
        Type(w, QStringLiteral("demo1234"));
        // A real mouse click on cancel: the window hides and LoginSucceeded stays false.
        QTest::mouseClick(cmdCancel(w), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(w.LoginSucceeded);
    }
    {
        app::frmLogin w;
        Open(w);
        w.close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(w.LoginSucceeded);
    }
    EXPECT_TRUE(app::LoginUserId.isEmpty());
}

TEST_F(LoginTest, UnreachableDatabaseAtTheComputerCheckIsNotAllowed) {
    app::InhouseDbHost = QStringLiteral("127.0.17.250");  // nothing listens there
    app::frmLogin w;
    w.show();
    EXPECT_THROW(w.Form_Activate(), platform::ProcessEnded);
    ASSERT_GE(ui.boxes.size(), 2u);  // the connect call's own message, then the not-allowed one
    // The last box is the not-allowed message with the address, so a failed connection counts as a
    // computer that may not start.
    EXPECT_EQ(ui.boxes.back().text, kNotAllowed + QStringLiteral("\r\nMAC: ") + kMac);
}

#ifndef Q_OS_WIN
// Over a long line to the in-house server (each of its answers held 300 ms) the computer check and
// the connection take seconds; the window's events go on meanwhile (its timers fire, it paints),
// and after half a second it says that it waits for the server.
TEST_F(LoginTest, TheWindowStaysAliveWhileTheComputerCheckWaitsOnASlowServer) {
    AddUser(QStringLiteral("kimjh"), QStringLiteral("김지훈"), QStringLiteral("'demo1234'"));
    AddMac(QStringLiteral("kimjh"), kMac);
    support::SlowProxy slow(QStringLiteral("127.0.0.9"), support::TestDb::inhouseHost(), 300);
    ASSERT_TRUE(slow.listening());
    app::InhouseDbHost = slow.address();
    app::frmLogin w;
    QElapsedTimer clock;
    qint64 last = 0, longestGap = 0;
    QString noticeSeen;
    auto* notice = w.findChild<QLabel*>(QStringLiteral("ServerWaitText"));
    ASSERT_NE(notice, nullptr);
    QTimer tick;
    // Each 20 ms tick records the longest time between ticks, so one answer blocking the event
    // loop would show as a gap of 300 ms or more; it also keeps the notice text the first time it
    // is visible.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - last);
        last = now;
        if (notice->isVisible() && noticeSeen.isEmpty())
            noticeSeen = notice->text();
    });
    clock.start();
    tick.start(20);
    Open(w);
    const qint64 took = clock.elapsed();
    tick.stop();
    // The time from the last tick to the return of Open counts as a gap too.
    longestGap = std::max(longestGap, took - last);
    // Under 1000 ms the proxy did not slow the check, and the gap check would prove nothing.
    EXPECT_GE(took, 1000) << "the line was not slow";
    EXPECT_LT(longestGap, 300) << "the window stood still for " << longestGap << " ms of " << took;
    // The notice names the address the window connects to, the proxy's, not the database behind
    // it.
    EXPECT_EQ(noticeSeen, platform::WaitNotice::WaitingText(QStringLiteral("127.0.0.9")));
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(txtUserName(w)->text(), QStringLiteral("kimjh"));
    EXPECT_TRUE(w.hasLoginDb());
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
}

// Cancelling the computer check on a slow line gives up the start-up at once, without the
// messages of a computer that is not allowed.
TEST_F(LoginTest, CancellingTheComputerCheckEndsTheStartUpWithoutAMessage) {
    AddUser(QStringLiteral("kimjh"), QStringLiteral("김지훈"), QStringLiteral("'demo1234'"));
    AddMac(QStringLiteral("kimjh"), kMac);
    // Held 3000 ms per answer, so the check is still waiting when the cancel button appears.
    support::SlowProxy slow(QStringLiteral("127.0.0.9"), support::TestDb::inhouseHost(), 3000);
    ASSERT_TRUE(slow.listening());
    app::InhouseDbHost = slow.address();
    app::frmLogin w;
    auto* cancel = w.findChild<QPushButton*>(QStringLiteral("ServerWaitCancel"));
    ASSERT_NE(cancel, nullptr);
    QElapsedTimer clock;
    qint64 clickedAt = -1;
    QTimer tick;
    // The first tick that finds the cancel button visible clicks it once and notes when.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (clickedAt < 0 && cancel->isVisible()) {
            clickedAt = clock.elapsed();
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
    });
    clock.start();
    tick.start(20);
    w.show();
    // Called without try: a ProcessEnded would fail the test, so cancelling must make
    // Form_Activate return.
    w.Form_Activate();
    const qint64 took = clock.elapsed();
    tick.stop();
    ASSERT_GE(clickedAt, 0) << "no cancel button was shown";
    // The cancel must take effect within a second, well before the 3000 ms answer would come.
    EXPECT_LT(took - clickedAt, 1000);
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.LoginSucceeded);
}
#endif

}  // namespace
