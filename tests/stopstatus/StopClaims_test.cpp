// Two staff members on one list, against the real server: the program's session is one staff
// member, a second connection as the same account (or a second program) the other. A claim
// refuses the other's box, script and write; it ends with the box, F5, the window, a killed
// connection and a killed program; F6 passes over claimed rows; the marks follow the claims.
#include "StopStatusDb.h"

#include "stopstatus/CallScript.h"
#include "stopstatus/ClaimMarks.h"
#include "stopstatus/FrmMain.h"
#include "stopstatus/LicensingStopListSource.h"
#include "stopstatus/RowClaims.h"
#include "stopstatus/StopInfoEdit.h"
#include "stopstatus/modStopList.h"

#include "BuiltIn.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "forms/FrmFloatMsg.h"
#include "grid/SpreadGrid.h"
#include "grid/SpreadModel.h"
#include "grid/modSpread60.h"
#include "platform/Clock.h"
#include "support/QtTestPrinters.h"
#include "support/ScriptedUi.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <mysql.h>

using namespace stopstatus;
using stopstatus_test::StopStatusDb;

namespace {

// Given to FrmMain as its appTitle by load(); the claims and marks below never look at it.
const QString kApp = QStringLiteral("StopClaimsTest");
// The row most tests claim: user01 under app 7. The fixture gives it the latest end date,
// 2024-02-06, so it comes after n0 to n3 in the list.
const StopKey kUser01{QStringLiteral("user01"), QStringLiteral("7")};

// The other staff member: a connection of its own as the program's account.
class OtherStaff {
public:
    // Logs in with the same account as the program but on a connection of its own, so the server
    // treats it as a separate holder of named locks. A failed connect is only a non-fatal failure;
    // every later query then comes back as "error" through value().
    OtherStaff() {
        mysql_ = mysql_init(nullptr);
        const QByteArray user = stopstatus_test::KnownDbUser().toLatin1();
        const QByteArray password = stopstatus_test::KnownDbPassword().toLatin1();
        if (!mysql_real_connect(mysql_, builtin::kLicenseHost, user.constData(), password.constData(),
                                "app_admin", 3306, nullptr, 0))
            ADD_FAILURE() << "other staff can't connect: " << mysql_error(mysql_);
    }
    // Closing ends the session, and the server frees any lock this connection still holds. This is
    // how claims left over at the end of a test go away.
    ~OtherStaff() { mysql_close(mysql_); }

    // GET_LOCK's answer: "1", "0" or "" (NULL).
    QString claim(const StopKey& key) {
        // With a timeout of 0 GET_LOCK never waits: "1" when taken (also when this connection
        // already holds it), "0" when another connection holds it. The name comes from the same
        // ClaimName the program uses, so both sides contend for one lock.
        return value("SELECT GET_LOCK('" + ClaimName("app_admin", key) + "', 0)");
    }
    QString release(const StopKey& key) {
        // "1" when this connection held the claim, "0" when another holds it, "" when nobody does.
        return value("SELECT RELEASE_LOCK('" + ClaimName("app_admin", key) + "')");
    }
    // The connection that holds the claim ("" when none).
    QString holder(const StopKey& key) {
        // IS_USED_LOCK gives the holding connection's id, compared in the tests against id() or
        // sessionId().
        return value("SELECT IS_USED_LOCK('" + ClaimName("app_admin", key) + "')");
    }
    QString id() { return value("SELECT CONNECTION_ID()"); }

private:
    // Returns the first column of the first row. NULL or no row gives an empty string. A failed
    // query records a failure and returns "error", which matches no GET_LOCK answer and no
    // connection id.
    QString value(const QString& sql) {
        const QByteArray q = sql.toUtf8();
        if (mysql_real_query(mysql_, q.constData(), static_cast<unsigned long>(q.size())) != 0) {
            ADD_FAILURE() << sql.toStdString() << ": " << mysql_error(mysql_);
            return QStringLiteral("error");
        }
        MYSQL_RES* res = mysql_store_result(mysql_);
        MYSQL_ROW row = res ? mysql_fetch_row(res) : nullptr;
        const QString v = row && row[0] ? QString::fromUtf8(row[0]) : QString();
        if (res)
            mysql_free_result(res);
        return v;
    }
    MYSQL* mysql_ = nullptr;
};

// The program's own session id, compared with holder() to show that the program, not OtherStaff,
// holds a claim.
QString sessionId() { return QString::number(db::DBConnection(0)->thread_id()); }

// Empty when no floating message is loaded. Tests unload the message after each check so the next
// check sees only the message of its own step.
QString floatingText() {
    forms::FrmFloatMsg* m = forms::FrmFloatMsg::loaded();
    return m ? m->lblMsg()->text() : QString();
}

// Waits for cond for up to ms, the events running; whether it came true.
bool waitFor(const std::function<bool()>& cond, int ms) { return QTest::qWaitFor(cond, ms); }

// Five privileges under app 7 against the real server. The clock is fixed for every test and put
// back in TearDown.
class StopClaimsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetNowSource([] { return QDateTime(QDate(2024, 3, 1), QTime(9, 30)); });
        seed.addApp(7, QStringLiteral("쿼린 유통"));
        // Only n1 gets a reason. The F6 test counts exactly that row as handled.
        const char* reasons[] = {"", "폐업", "", ""};
        for (int i = 0; i < 4; ++i) {
            const QString user = QStringLiteral("n%1").arg(i);
            seed.addUser(user, QStringLiteral("고객"));
            // End dates 2024-02-01 to 2024-02-04 for n0 to n3. With user01's 2024-02-06 this gives
            // the list order n0, n1, n2, n3, user01 that the F6 test relies on.
            seed.addPriv(user, 7, QStringLiteral("2024-02-0%1").arg(i + 1),
                         QStringLiteral("stop_reason = '%1', stopexcept = 0").arg(reasons[i]));
        }
        seed.addUser(QStringLiteral("user01"), QStringLiteral("고객"));
        seed.addPriv(QStringLiteral("user01"), 7, QStringLiteral("2024-02-06"),
                     QStringLiteral("stop_reason = '', stopexcept = 0"));
    }
    // Unloads any leftover floating message so the next test's floatingText() starts empty.
    void TearDown() override {
        forms::FrmFloatMsg::unload();
        platform::SetNowSource({});
    }

    // Opens the main window against the server with the known account and runs the query (F5) so
    // the grid holds the seeded rows. It clears the recorded boxes afterwards, so tests see only
    // boxes raised by their own steps.
    std::unique_ptr<FrmMain> load() {
        FrmMain::Options o;
        o.openSession =
            LicensingSessionOpener([](const QString&) { return stopstatus_test::KnownDbUser(); },
                                   [](const QString&) { return stopstatus_test::KnownDbPassword(); });
        o.source = LicensingStopListSource();
        o.appTitle = kApp;
        auto w = std::make_unique<FrmMain>(o);
        w->Form_Load();
        w->resize(1000, 400);
        w->show();
        w->cmdQuery_Click();
        ui.boxes.clear();
        return w;
    }
    static grid::SpreadGrid& grid(FrmMain& w) { return *w.findChild<grid::SpreadGrid*>("spMain"); }
    // Grid rows are 1-based; 0 means the user is not listed. ClaimMarks takes 0-based rows, hence
    // the row - 1 in the marks test.
    static int rowOf(FrmMain& w, const QString& userId) {
        for (int r = 1; r <= grid(w).maxRows(); ++r)
            if (grid::GetSpreadText(grid(w), kColUserId, r) == userId)
                return r;
        return 0;
    }
    // Reads the database directly rather than the grid, so a write that only changed the cell
    // would still show up.
    QString stored(const char* column, const QString& user = QStringLiteral("user01")) {
        return seed.privValue(user, 7, QString::fromLatin1(column));
    }

    support::ScriptedUi ui;
    StopStatusDb seed;
};

// A name stays within 64 characters. It is the same whenever the database would call two ids equal
// (trailing blanks, letter case) and differs otherwise. A leading blank, user01 + 17 against
// user011 + 7, and a long id differing only past the length that fits all give distinct names.
TEST(ClaimName, FitsTheServersLimitAndFollowsTheDatabasesComparison) {
    // At 300 characters the id alone exceeds 64, so the name can't carry it whole, yet it must
    // still differ from longId + "x".
    const QString longId(300, QChar(u'가'));
    struct Case {
        StopKey a, b;
        bool same;
    } cases[] = {
        {{"user01", "7"}, {"user01   ", "7"}, true},  // trailing blanks don't count in the database
        {{"user01", "7"}, {"USER01", "7"}, true},     // nor letter case
        {{"user01", "7"}, {"user01", "8"}, false},   {{"user01", "7"}, {" user01", "7"}, false},
        {{"user01", "17"}, {"user011", "7"}, false}, {{longId, "7"}, {longId + "x", "7"}, false},
    };
    for (const Case& c : cases) {
        const QString a = ClaimName("app_admin", c.a), b = ClaimName("app_admin", c.b);
        EXPECT_LE(a.size(), 64);
        EXPECT_LE(b.size(), 64);
        EXPECT_EQ(a == b, c.same) << qPrintable(c.a.userId) << " / " << qPrintable(c.b.userId);
    }
    // The database name is part of the claim, so the same row in two databases never contends.
    EXPECT_NE(ClaimName("app_admin", kUser01), ClaimName("app_copy", kUser01));
}

TEST_F(StopClaimsTest, ClaimedRowRefusesTheBoxTheScriptAndTheFlagUntilReleased) {
    auto w = load();
    grid::SpreadGrid& sp = grid(*w);
    const int row = rowOf(*w, "user01");
    ASSERT_GT(row, 0);
    OtherStaff other;
    ASSERT_EQ(other.claim(kUser01), "1");
    // Counted before the three refusals. The flag click must leave it unchanged.
    const long updates = seed.updatesRun();

    // The computer the other staff member works at, as the server's process list shows it.
    const QString refused = ClaimedByOtherText(QString::fromLatin1(builtin::kLicenseHost));
    // A double click on the reason cell would open the input box. On a claimed row no input is
    // asked at all.
    w->spMain_DblClick(kColStopReason, row);
    EXPECT_TRUE(ui.inputs.empty()) << "the box opened on a claimed row";
    EXPECT_EQ(floatingText(), refused);
    forms::FrmFloatMsg::unload();

    // The script works on the active row, so the claimed row is made active first.
    sp.setActiveCell(kColAppName, row);
    w->bntHelpmark_Click();
    EXPECT_TRUE(ui.boxes.empty()) << "the script opened on a claimed row";
    EXPECT_EQ(floatingText(), refused);
    forms::FrmFloatMsg::unload();

    // The flag is written without a box. A refusal must leave the count, the stored value and the
    // cell all as they were.
    w->spMain_Click(kColStopExcept, row);
    EXPECT_EQ(seed.updatesRun(), updates) << "a write on a claimed row was sent";
    EXPECT_EQ(stored("stopexcept"), "0");
    EXPECT_EQ(grid::GetSpreadText(sp, kColStopExcept, row), "0");
    EXPECT_EQ(floatingText(), refused);
    // Refusing must not take the lock: the holder is still the other connection.
    EXPECT_EQ(other.holder(kUser01), other.id()) << "the refusal took the other's claim away";

    // Released: the same row works again.
    EXPECT_EQ(other.release(kUser01), "1");
    // The queued answer is taken by the box the next double click opens. Row stays active from
    // before, so the script below works on user01.
    ui.answerInput(QStringLiteral("폐업"));
    w->spMain_DblClick(kColStopReason, row);
    EXPECT_EQ(ui.inputs.size(), 1u);
    EXPECT_EQ(stored("stop_reason"), QStringLiteral("폐업"));
    w->bntHelpmark_Click();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, CallScriptText());
}

// While this staff member's box or script is open the other one can't claim the row; the moment
// it closes they can.
TEST_F(StopClaimsTest, ClaimLastsWhileTheBoxOrScriptIsOpen) {
    // The hooks run while the box or script is on screen. Each records the other's GET_LOCK answer
    // and whether our session is the holder, so the expected list is "0", "ours" for the name box,
    // the same for the cancelled reason box, and "0" for the script.
    auto w = load();
    const int row = rowOf(*w, "user01");
    OtherStaff other;
    QStringList during;
    ui.onInput = [&] {
        during << other.claim(kUser01) << (other.holder(kUser01) == sessionId() ? "ours" : "?");
    };
    ui.onBox = [&](const support::ShownBox&) { during << other.claim(kUser01); };
    ui.answerInput(QStringLiteral("김지훈"));
    w->spMain_DblClick(kColStopName, row);
    EXPECT_EQ(stored("stopname"), QStringLiteral("김지훈"));
    EXPECT_EQ(other.holder(kUser01), QString()) << "the box closed and the claim stayed";
    // A cancelled box must also give up the claim.
    ui.answerInput(std::nullopt);  // cancelled
    w->spMain_DblClick(kColStopReason, row);
    EXPECT_EQ(other.holder(kUser01), QString());
    grid(*w).setActiveCell(kColAppName, row);
    w->bntHelpmark_Click();
    EXPECT_EQ(other.holder(kUser01), QString());
    EXPECT_EQ(during, (QStringList{"0", "ours", "0", "ours", "0"}));
    // The flag's write is claimed only while it is sent.
    w->spMain_Click(kColStopExcept, row);
    EXPECT_EQ(stored("stopexcept"), "1");
    EXPECT_EQ(other.claim(kUser01), "1");
}

TEST_F(StopClaimsTest, F5AndClosingTheWindowReleaseAnOpenClaim) {
    auto w = load();
    OtherStaff other;
    // Takes the claim straight through the claims object, with no box open, so only F5 or closing
    // can end it.
    ASSERT_TRUE(w->claims()->take(kUser01));
    EXPECT_EQ(other.claim(kUser01), "0");
    w->cmdQuery_Click();
    EXPECT_EQ(other.holder(kUser01), QString());
    ASSERT_TRUE(w->claims()->take(kUser01));
    EXPECT_EQ(other.holder(kUser01), sessionId());
    w->close();
    EXPECT_EQ(other.holder(kUser01), QString());
    EXPECT_EQ(other.claim(kUser01), "1");
}

// A killed connection takes its claim with it; the program, connected anew, takes it again at its
// next look, or says that it could not and sends no write.
TEST_F(StopClaimsTest, KilledConnectionReleasesAndTheClaimIsTakenAgainOrTheWriteRefused) {
    auto w = load();
    OtherStaff other;
    ASSERT_TRUE(w->claims()->take(kUser01));
    const QString before = sessionId();
    // Ends the program's session from another connection. The server drops the lock
    // asynchronously, hence the wait.
    seed.db().exec("KILL " + before);
    ASSERT_TRUE(waitFor([&] { return other.holder(kUser01).isEmpty(); }, 5000))
        << "the claim outlived its connection";
    // look() runs a statement, which makes the session reconnect under a new id. The claim must be
    // held again by that new id, with no message shown.
    w->claimMarks()->look();  // a statement: the session connects anew
    EXPECT_NE(sessionId(), before);
    EXPECT_EQ(other.holder(kUser01), sessionId()) << "the claim was not taken again";
    EXPECT_EQ(floatingText(), QString());
    w->claims()->release();
    EXPECT_EQ(other.holder(kUser01), QString());

    // Lost while the box is open, and the other staff member takes the row meanwhile.
    const int row = rowOf(*w, "user01");
    // The second half kills the session while the box is open and lets the other staff member take
    // the row before the answer returns.
    const long updates = seed.updatesRun();
    // The write must then be refused: the reason stays '', no update is counted, the lost-claim
    // message shows, and the other staff member still holds the row.
    ui.onInput = [&] {
        seed.db().exec("KILL " + sessionId());
        ASSERT_TRUE(waitFor([&] { return other.claim(kUser01) == "1"; }, 5000));
    };
    ui.answerInput(QStringLiteral("폐업"));
    w->spMain_DblClick(kColStopReason, row);
    EXPECT_EQ(stored("stop_reason"), QString()) << "the write went out on a row the other holds";
    EXPECT_EQ(seed.updatesRun(), updates);
    EXPECT_EQ(floatingText(), ClaimLostText(QString::fromLatin1(builtin::kLicenseHost)));
    EXPECT_EQ(other.holder(kUser01), other.id());
}

// The helper run of the next test: another program that claims user01 and waits to be killed.
TEST(ClaimHolderProgram, HoldsAClaimUntilKilled) {
    // Runs only as the child process started by KilledProgramReleasesItsClaim, which sets this
    // variable.
    if (qEnvironmentVariableIsEmpty("VELTORIN_TEST_CLAIM_HOLDER"))
        GTEST_SKIP() << "run by KilledProgramReleasesItsClaim only";
    stopstatus_test::OpenSession();
    auto source = LicensingStopListSource();
    const ClaimAnswer a = source->claim(kUser01);
    // The marker goes to stdout and is flushed at once, so the parent can read it through the pipe
    // while this process sleeps holding the claim.
    std::printf(a.outcome == ClaimAnswer::Outcome::Taken ? "CLAIM-TAKEN\n" : "CLAIM-REFUSED\n");
    std::fflush(stdout);
    // Sleeps long enough that only the parent's kill ends the claim.
    QThread::sleep(60);
}

TEST_F(StopClaimsTest, KilledProgramReleasesItsClaim) {
    // Starts this same test binary, filtered to the helper test, as a second program holding
    // user01.
    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELTORIN_TEST_CLAIM_HOLDER", "1");
    holder.setProcessEnvironment(env);
    holder.start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=ClaimHolderProgram.HoldsAClaimUntilKilled"});
    ASSERT_TRUE(holder.waitForStarted());
    QByteArray said;
    const bool told = waitFor(
        [&] {
            said += holder.readAllStandardOutput();
            // Also stops when the helper has exited, so a helper that died fails the assert
            // without waiting out the 20 s.
            return said.contains("CLAIM-") || holder.state() == QProcess::NotRunning;
        },
        20000);
    ASSERT_TRUE(told && said.contains("CLAIM-TAKEN"))
        << "the holder program did not claim the row: " << said.toStdString();
    stopstatus_test::OpenSession();
    auto source = LicensingStopListSource();
    // While the helper lives, this process's own session must see HeldByOther.
    EXPECT_EQ(source->claim(kUser01).outcome, ClaimAnswer::Outcome::HeldByOther);
    holder.kill();  // SIGKILL: nothing of the program runs any more
    ASSERT_TRUE(holder.waitForFinished(5000));
    // After SIGKILL the server drops the helper's connection and its lock. The claim must become
    // Taken within 5 s.
    EXPECT_TRUE(waitFor([&] { return source->claim(kUser01).outcome == ClaimAnswer::Outcome::Taken; }, 5000))
        << "the killed program's claim stayed";
    source->releaseClaim(kUser01);
}

// Starting at row 1 (n0), the search skips n1 (handled) and n2 (claimed) to reach n3. It then
// skips user01 (claimed), wraps to n0, and comes back to n3. Once n0 and n3 are claimed too, no
// row qualifies: the cursor stays where it was and the no-rows message shows.
TEST_F(StopClaimsTest, F6PassesOverRowsOthersClaim) {
    auto w = load();
    grid::SpreadGrid& sp = grid(*w);
    auto user = [&] { return grid::GetSpreadText(sp, kColUserId, sp.activeRow()); };
    // By end date: n0, n1 (handled), n2, n3, user01.
    ASSERT_EQ(sp.maxRows(), 5);
    OtherStaff other;
    ASSERT_EQ(other.claim({"n2", "7"}), "1");
    ASSERT_EQ(other.claim({"user01", "7"}), "1");
    sp.setActiveCell(kColAppName, 1);
    QStringList visited;
    for (int i = 0; i < 3; ++i) {
        w->cmdNextUnhandled_Click();
        visited << user();
    }
    EXPECT_EQ(visited, (QStringList{"n3", "n0", "n3"}));
    ASSERT_EQ(other.claim({"n0", "7"}), "1");
    ASSERT_EQ(other.claim({"n3", "7"}), "1");
    const int active = sp.activeRow();
    w->cmdNextUnhandled_Click();
    EXPECT_EQ(sp.activeRow(), active) << "F6 stopped on a claimed row";
    EXPECT_TRUE(floatingText().contains(QStringLiteral("처리안된 건이 없습니다.")));
}

// ClaimMarks refreshes on its own every kEveryMs. A claim by the other must be marked in the
// vertical header (tooltip and background) within that interval plus a second, and must be cleared
// after the release.
TEST_F(StopClaimsTest, MarkAppearsWithinTheIntervalAndGoesAfterTheRelease) {
    auto w = load();
    const int row = rowOf(*w, "user01");
    ClaimMarks* marks = w->claimMarks();
    ASSERT_NE(marks, nullptr);
    EXPECT_FALSE(marks->marked(row - 1));
    OtherStaff other;
    ASSERT_EQ(other.claim(kUser01), "1");
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(waitFor([&] { return marks->marked(row - 1); }, ClaimMarks::kEveryMs + 2000))
        << "no mark within the interval";
    EXPECT_LE(t.elapsed(), ClaimMarks::kEveryMs + 1000);
    auto* model = grid(*w).spreadModel();
    EXPECT_EQ(model->headerData(row - 1, Qt::Vertical, Qt::ToolTipRole).toString(), ClaimMarks::kTip);
    EXPECT_TRUE(model->headerData(row - 1, Qt::Vertical, Qt::BackgroundRole).isValid());
    EXPECT_FALSE(marks->marked(rowOf(*w, "n0") - 1));
    other.release(kUser01);
    ASSERT_TRUE(waitFor([&] { return !marks->marked(row - 1); }, ClaimMarks::kEveryMs + 2000))
        << "the mark stayed after the release";
    // This staff member's own claim is no mark.
    ASSERT_TRUE(w->claims()->take(kUser01));
    // look() refreshes at once instead of waiting out the interval. The program's own claim must
    // not be marked.
    marks->look();
    EXPECT_FALSE(marks->marked(row - 1));
}

}  // namespace
