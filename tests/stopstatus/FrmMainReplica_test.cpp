// The main window with a read replica named in the settings, against tests/db's primary and
// replica: F5 reads on the replica, an edit writes on the primary and the next F5 shows it while
// the replica's applier is held back, with the note in the status bar and no box.
#include "StopStatusDb.h"

#include "stopstatus/FrmMain.h"
#include "stopstatus/FrmStopReasonBreakdown.h"
#include "stopstatus/LicensingStopListSource.h"
#include "stopstatus/StopListColumns.h"

#include "grid/SpreadGrid.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "support/ReplicaLog.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"
#include "support/TestDb.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace stopstatus;
using stopstatus_test::StopStatusDb;

namespace {

const QString kPrimary = QStringLiteral(VELTORIN_TEST_PRIMARY_HOST);
const QString kReplica = QStringLiteral(VELTORIN_TEST_REPLICA_HOST);
const QString kApp = QStringLiteral("FrmMainReplicaTest");

// Opens a new connection to the replica for each call and runs a single statement on it. The tests
// use it to start and stop the replica's replication threads.
void replicaSql(const QString& sql) {
    support::TestDb r(kReplica);
    r.exec(sql);
}

class FrmMainOnReplica : public ::testing::Test {
protected:
    // Replication is started first because an earlier test may have left it stopped. The setting
    // then names the replica as the read host before any window loads. The clock is fixed at
    // 2024-03-01 09:30 so that the seeded limit date 2024-02-05 falls inside the default period.
    void SetUp() override {
        replicaSql(QStringLiteral("START SLAVE"));
        support::waitUntilReplicating(kReplica);
        platform::SaveSetting(platform::AppInfo::title(), QStringLiteral("Config"),
                              QStringLiteral("ReadReplicaHost"), kReplica);
        platform::SetNowSource([] { return QDateTime(QDate(2024, 3, 1), QTime(9, 30)); });
        StopStatusDb seed(kPrimary);
        seed.addApp(7, QStringLiteral("쿼린 유통"));
        seed.addUser(QStringLiteral("user01"), QStringLiteral("고객"));
        seed.addPriv(QStringLiteral("user01"), 7, QStringLiteral("2024-02-05"),
                     QStringLiteral("monfee = 33000, stop_reason = '연락두절'"));
        support::TestDb primary(kPrimary);
        support::TestDb replica(kReplica);
        // MASTER_GTID_WAIT blocks for up to 30 seconds until the replica has applied the primary's
        // binlog position, and returns 0 when it has. The seeded rows are therefore on the replica
        // before any window reads from it.
        ASSERT_EQ(replica.scalar(QStringLiteral("SELECT MASTER_GTID_WAIT('%1', 30)")
                                     .arg(primary.scalar(QStringLiteral("SELECT @@gtid_binlog_pos")))),
                  QStringLiteral("0"));
        // Logging is turned on only after seeding and the wait. The statementsSeen counts checked
        // in the tests start from this point.
        support::logStatements(kPrimary);
        support::logStatements(kReplica);
    }
    // Replication is restarted after each test, so a thread the test stopped does not carry into
    // the next one.
    void TearDown() override {
        platform::DeleteSetting(platform::AppInfo::title(), QStringLiteral("Config"),
                                QStringLiteral("ReadReplicaHost"));
        platform::SetNowSource({});
        replicaSql(QStringLiteral("START SLAVE"));
    }
    // Writes go to the primary, which is both the licensing server and the host the window reads
    // from when the replica is not replicating.
    std::unique_ptr<FrmMain> load() {
        FrmMain::Options o;
        o.openSession =
            LicensingSessionOpener([](const QString&) { return stopstatus_test::KnownDbUser(); },
                                   [](const QString&) { return stopstatus_test::KnownDbPassword(); });
        o.source = LicensingStopListSource();
        o.appTitle = kApp;
        o.authServerHost = kPrimary;
        auto w = std::make_unique<FrmMain>(o);
        w->Form_Load();
        w->show();
        return w;
    }
    static QString reasonShown(FrmMain& w) {
        // The seed holds one privilege, so the list has a single row, and row 1 is that row.
        return w.findChild<grid::SpreadGrid*>("spMain")->displayText(kColStopReason, 1);
    }
    static QLabel* note(FrmMain& w) { return w.findChild<QLabel*>("readnote"); }

    support::ScriptedUi ui;
    support::TempProgramFolder folder;
};

TEST_F(FrmMainOnReplica, F5ReadsOnTheReplicaAndShowsAnEditWhileItsApplierIsHeldBack) {
    auto w = load();
    w->cmdQuery_Click();
    EXPECT_EQ(reasonShown(*w), QStringLiteral("연락두절"));
    // The first F5 runs the list query once on the replica and never on the primary.
    EXPECT_EQ(support::statementsSeen(kReplica, QStringLiteral("FROM app a, app_user u, app_priv p")), 1);
    EXPECT_EQ(support::statementsSeen(kPrimary, QStringLiteral("FROM app a, app_user u, app_priv p")), 0);
    ASSERT_NE(note(*w), nullptr);
    EXPECT_FALSE(note(*w)->isVisible());

    // Only the SQL thread is stopped. The replica keeps receiving the primary's binlog but does
    // not apply it, so its copy of the row goes stale.
    replicaSql(QStringLiteral("STOP SLAVE SQL_THREAD"));
    // Queues the answer that the next input box returns, so the double click below writes this
    // reason.
    ui.answerInput(QStringLiteral("재계약 안함"));
    w->spMain_DblClick(kColStopReason, 1);
    EXPECT_EQ(support::statementsSeen(kPrimary, QStringLiteral("UPDATE app_priv SET stop_reason")), 1);
    EXPECT_EQ(support::statementsSeen(kReplica, QStringLiteral("UPDATE app_priv")), 0);

    // The replica is not applying changes, so this F5 reads the primary and shows the new reason.
    // The primary's count becomes 1, and the note names the replica without showing a box.
    w->cmdQuery_Click();
    EXPECT_EQ(reasonShown(*w), QStringLiteral("재계약 안함"));
    EXPECT_EQ(support::statementsSeen(kPrimary, QStringLiteral("FROM app a, app_user u, app_priv p")), 1);
    EXPECT_TRUE(note(*w)->isVisible());
    EXPECT_EQ(note(*w)->text(),
              QStringLiteral("읽기 서버 %1 대신 인증서버에서 읽었습니다 (복제 중지)").arg(kReplica));
    EXPECT_TRUE(ui.boxes.empty());

    // The replica replicates again: the next F5 is its own, and the note goes.
    replicaSql(QStringLiteral("START SLAVE SQL_THREAD"));
    // The applier now catches up. The next F5 reads the replica again, which brings its count to
    // 2, and the row shows the applied edit.
    support::waitUntilReplicating(kReplica);
    w->cmdQuery_Click();
    EXPECT_EQ(reasonShown(*w), QStringLiteral("재계약 안함"));
    EXPECT_EQ(support::statementsSeen(kReplica, QStringLiteral("FROM app a, app_user u, app_priv p")), 2);
    EXPECT_FALSE(note(*w)->isVisible());
    EXPECT_TRUE(ui.boxes.empty());
}

// The trend read on its own (its tab opened, no F5 since the replica stopped replicating) goes to
// the licensing server too, and the main window says so.
TEST_F(FrmMainOnReplica, TheTrendReadOnItsOwnSaysSoToo) {
    auto w = load();
    w->cmdQuery_Click();
    EXPECT_FALSE(note(*w)->isVisible());
    // Unlike the first test, both replication threads are stopped here.
    replicaSql(QStringLiteral("STOP SLAVE"));
    w->cmdBreakdown_Click();
    FrmStopReasonBreakdown* b = w->breakdown();
    ASSERT_NE(b, nullptr);
    // Opening the trend tab is the only read after replication stopped. That read goes to the
    // primary, and the main window's note shows it.
    b->showTrend();
    ASSERT_TRUE(b->trend().has_value());
    EXPECT_EQ(support::statementsSeen(kPrimary, QStringLiteral("GROUP BY LEFT(p.limitdate, 7)")), 1);
    EXPECT_EQ(support::statementsSeen(kReplica, QStringLiteral("GROUP BY LEFT(p.limitdate, 7)")), 0);
    EXPECT_TRUE(note(*w)->isVisible());
    EXPECT_EQ(note(*w)->text(),
              QStringLiteral("읽기 서버 %1 대신 인증서버에서 읽었습니다 (복제 중지)").arg(kReplica));
    EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
