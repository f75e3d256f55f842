// F5 when something goes wrong on the way: a slow list whose log can't be written, an error raised
// while a row is taken, and the connection killed while the rows come. A list either stands whole
// or leaves the grid as a failed statement leaves it, never the rows so far over blank ones.
#include "HeldStopList.h"

#include "stopstatus/modStopList.h"
#include "stopstatus/LicensingStopListSource.h"

#include "db/Recordset.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "forms/FrmFloatMsg.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/AppError.h"
#include "platform/AppInfo.h"
#include "platform/Settings.h"
#include "platform/ui/WaitNotice.h"
#include "support/QtTestPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"
#include "support/TestDb.h"
#ifndef Q_OS_WIN
#include "support/TmpfsMount.h"
#endif

#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

using namespace stopstatus;
using namespace stopstatus_test;

namespace {

const QString kZero = QStringLiteral("중지건수 : 0 건, 중지금액 : 0");

class StopListFaults : public ::testing::Test {
protected:
    void SetUp() override {
        MakeHeldDatabase(root);
        DesignMainGrid(sp);
    }
    void TearDown() override {
        platform::DeleteSetting(platform::AppInfo::title(), QStringLiteral("Config"),
                                QStringLiteral("SQLSlowTime"));
        forms::FrmFloatMsg::unload();
    }
    // The session as the main window opens it, on the held database.
    void openSession() {
        db::DBInit(support::TestDb::licenseHost(), QStringLiteral("root"), support::TestDb::rootPassword(),
                   kHeldDb, QString(), 0, QStringLiteral("euckr"));
    }
    long query(const std::function<void(long)>& onRows = {}) {
        return QueryStopList(*LicensingStopListSource(),
            HeldPeriod(), sp, [this](const QString& t) { status = t; }, onRows);
    }
    long sessionThread() { return db::DBConnection(db::DBReadIndex())->thread_id(); }
    // The customers listed, each once.
    qsizetype distinctUsers() {
        QSet<QString> users;
        for (int r = 1; r <= sp.maxRows(); ++r)
            users.insert(grid::GetSpreadText(sp, kColUserId, r));
        return users.size();
    }
    void expectFailedStatementsGrid() {
        EXPECT_EQ(sp.maxRows(), 0);
        EXPECT_EQ(status, kZero);
        EXPECT_TRUE(sp.reDraw());
    }

    support::TempProgramFolder folder;
    support::ScriptedUi ui;
    support::TestDb root;
    grid::SpreadGrid sp;
    QString status;
};

#ifndef Q_OS_WIN
// A slow F5 with a log folder that can't be written: the list stands whole with its count and
// active cell; the log's failure is shown once for the spell of failures, as for every statement.
TEST_F(StopListFaults, ASlowListWhoseLogCannotBeWrittenStandsAndTheFailureIsShownOnce) {
    struct Case {
        const char* what;
        const char* mountOptions;
        bool fill;
        const char* report;
    };
    const Case cases[] = {
        {"read-only", "ro", false,
         "Error 75 (Path/File access error) in procedure DBReadRows of Module modMySQL_Func"},
        {"full", "size=64k", true, "Error 61 (Disk full) in procedure DBReadRows of Module modMySQL_Func"},
    };
    SeedHeldRows(root, 40);
    // Every statement counts as slow.
    platform::SaveSetting(platform::AppInfo::title(), QStringLiteral("Config"), QStringLiteral("SQLSlowTime"),
                          QStringLiteral("0"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openSession();
        ui.boxes.clear();
        support::TmpfsMount log(folder.path(QStringLiteral("log")), QString::fromLatin1(c.mountOptions));
        ASSERT_TRUE(log.mounted());
        if (c.fill)
            log.fill();
        for (int f5 = 1; f5 <= 2; ++f5) {
            EXPECT_EQ(query(), 41) << "F5 number " << f5;
            EXPECT_EQ(sp.maxRows(), 41);
            EXPECT_EQ(status, QStringLiteral("중지건수 : 41 건, 중지금액 : 41,000"));
            EXPECT_EQ(sp.activeRow(), 41);
            EXPECT_EQ(sp.activeCol(), kColAppName);
            EXPECT_EQ(ui.boxTexts(), QStringList{QString::fromLatin1(c.report)}) << "once for the spell";
        }
    }
}
#endif

// An error raised while a row is taken stops the list: the error reaches the caller (whose guard
// shows it) and the grid is left as a failed statement leaves it.
TEST_F(StopListFaults, AnErrorWhileARowIsTakenLeavesTheGridOfAFailedStatement) {
    struct Case {
        const char* what;
        std::function<void(support::TestDb&)> seed;
        std::function<long()> run;
        long error;
    };
    const Case cases[] = {
        // Four fees of 9 * 10^17 are within the sum's limit of 4 * 10^18; the fifth passes it.
        {"a fee past the sum's limit",
         [](support::TestDb& db) {
             SeedHeldRows(db, 1100);
             db.exec(QStringLiteral(
                         "UPDATE %1.app_priv SET monfee = 900000000000000000, limitdate = '2024-01-30' "
                         "WHERE user_id IN ('u01001', 'u01002', 'u01003', 'u01004', 'u01005')")
                         .arg(kHeldDb));
         },
         [this] { return query(); }, platform::kErrOverflow},
        // A statement's rows all have its number of fields, so only its first row can be short.
        {"a short row", [](support::TestDb&) {},
         [this] {
             return FillStopList(*LicensingStopListSource(), QStringLiteral("SELECT 'u1', 7"), sp,
                                 [this](const QString& s) { status = s; });
         },
         db::Recordset::kErrNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeHeldDatabase(root);
        c.seed(root);
        openSession();
        ui.boxes.clear();
        status.clear();
        try {
            c.run();
            ADD_FAILURE() << "the error went missing";
        } catch (const platform::AppError& e) {
            EXPECT_EQ(e.number(), c.error);
        }
        expectFailedStatementsGrid();
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
    }
}

// The session's connection killed from another connection while the rows come (the server holds
// the list at its last row meanwhile, so the kill always lands mid-stream): remade once, and the
// list read again from its first row. A second kill is reported, with the grid of a failed
// statement. Both where F5 reads on the calling thread and where a waiting window has the rows
// read on the wait's worker and handed over to be taken on this thread.
TEST_F(StopListFaults, AConnectionKilledWhileTheRowsComeIsRemadeOnceAndTheListReadAgain) {
    constexpr int kRows = 1200;
    SeedHeldRows(root, kRows);
    ExpectRowsStreamed(root);
    struct Case {
        int kills;
        bool whole;
        bool inWaitingWindow;
    };
    for (const Case c :
         {Case{1, true, false}, Case{2, false, false}, Case{1, true, true}, Case{2, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.kills << " kill(s), in a waiting window: " << c.inWaitingWindow);
        std::optional<QWidget> window;
        std::optional<platform::WaitNotice> waiter;
        if (c.inWaitingWindow) {
            window.emplace();
            waiter.emplace(&*window);
        }
        openSession();
        ui.boxes.clear();
        ListHold hold(support::TestDb::licenseHost());
        std::vector<long> progress;
        QList<long> killed;
        const long result = query([&](long rows) {
            progress.push_back(rows);
            if (rows == 500 && killed.size() < c.kills) {
                killed << sessionThread();
                root.exec(QStringLiteral("KILL CONNECTION %1").arg(killed.back()));
                if (killed.size() == c.kills)
                    hold.release();
            }
        });
        ASSERT_EQ(killed.size(), c.kills) << "the rows stopped before the kills";
        EXPECT_NE(sessionThread(), killed.front()) << "the connection was made again";
        ASSERT_GE(progress.size(), 2u);
        EXPECT_EQ(progress[0], 500);
        EXPECT_EQ(std::count(progress.begin(), progress.end(), 0), 1) << "one new start, never a second";
        if (c.whole) {
            EXPECT_EQ(result, kRows + 1);
            EXPECT_EQ(sp.maxRows(), kRows + 1);
            EXPECT_EQ(distinctUsers(), kRows + 1) << "every customer once";
            EXPECT_EQ(grid::GetSpreadText(sp, kColAppName, kRows + 1), QStringLiteral("쿼린 회계"));
            EXPECT_EQ(status, QStringLiteral("중지건수 : 1201 건, 중지금액 : 1,201,000"));
            EXPECT_EQ(sp.activeRow(), kRows + 1);
            EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
        } else {
            EXPECT_EQ(result, -1);
            expectFailedStatementsGrid();
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("Error 2013 ")))
                << ui.boxes[0].text.toStdString();
            EXPECT_TRUE(ui.boxes[0].text.contains(
                QStringLiteral(" in procedure query of Module cMySQL\r\n\r\nSELECT ")));
        }
    }
}

}  // namespace
