/*
 * Drives the MySQL session module against a scratch database. It covers connecting with an
 * optional second host, the once-a-day cleanup of the log folder, which log files each level
 * writes, the values failed statements return, how failures to write the log are reported, and the
 * encoding of log lines. The Session fixture fills the database once per suite with two app rows.
 * Before each test it clears the two log settings and pins the wall clock, and each test scripts
 * the tick source so statement durations are exact. Every test calls init first, because DBInit
 * sets up the log folder and level that later statements use.
 */
#include "db/modMySQL_Func.h"

#include "BuiltIn.h"
#include "DbTestSupport.h"
#include "db/SqlLog.h"
#include "db/cMySQL.h"
#include "platform/AppError.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"
#include "support/TestDb.h"
#ifndef Q_OS_WIN
#include "support/TmpfsMount.h"
#endif

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace dbtest;

namespace {

const QString kConfig = QStringLiteral("Config");
// The fixed wall clock for every test: its month-day and hour show up in the log file names
// (SQLLog_1207, _full_09), and its value opens each record as 261207090530.
const QDateTime kDecember7(QDate(2026, 12, 7), QTime(9, 5, 30));

// Reads and writes go through the application's own settings store under the Config section, the
// same place the module reads SQLSlowTime and SQLLogLast from.
QString setting(const char* key) {
    return platform::GetSetting(platform::AppInfo::title(), kConfig, QString::fromLatin1(key));
}
void setSetting(const char* key, const QString& value) {
    platform::SaveSetting(platform::AppInfo::title(), kConfig, QString::fromLatin1(key), value);
}

// The log's encoding, written out independently for ASCII text.
QString expectedAscii(const QString& record) {
    // Only holds for code units below 0x100, where the hex has one or two digits. A tab (0x9)
    // gives "0" + "9" + "00" = "0900", and 'A' (0x41) gives "00" + "41" = "0041".
    QString out;
    for (const QChar c : record) {
        const QString h = QString::number(c.unicode(), 16).toUpper();
        out += h.size() == 1 ? QStringLiteral("0") + h + QStringLiteral("00") : QStringLiteral("00") + h;
    }
    return out;
}

QStringList linesOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The log must end every record with CRLF; anything else fails the test here, not later in a
    // confusing comparison.
    const QByteArray all = f.readAll();
    EXPECT_TRUE(all.isEmpty() || all.endsWith("\r\n")) << path.toStdString();
    QStringList lines = QString::fromLatin1(all).split(QStringLiteral("\r\n"));
    // Splitting "a\r\nb\r\n" gives a, b and an empty tail, which this drops; an empty file splits
    // to one empty string and so returns an empty list.
    lines.removeLast();
    return lines;
}

// A tick source that answers the given ticks in turn (the start and the end of a statement).
void scriptTicks(std::vector<uint32_t> ticks) {
    // The ticks are moved into a mutable lambda with its own cursor. Once the list is used up, the
    // last tick repeats: with {5000, 5016} a later statement reads 5016 twice and measures 0 ms.
    platform::SetTickSource([ticks = std::move(ticks), pos = size_t{0}]() mutable {
        const uint32_t t = ticks[std::min(pos, ticks.size() - 1)];
        ++pos;
        return t;
    });
}

class Session : public ::testing::Test {
protected:
    // Runs once for the whole suite, so all tests share the two app rows. Tests that rename app 2
    // rename it back before they end.
    static void SetUpTestSuite() {
        EnsureScratchDatabase();
        support::TestDb admin;
        admin.resetAll();
        admin.exec(QStringLiteral("INSERT INTO app_admin.app VALUES (1, '가계부'), (2, 'stock')"));
    }
    void SetUp() override {
        // With both settings gone, each test starts with the default slow threshold and with no
        // record of a previous cleanup.
        platform::DeleteSetting(platform::AppInfo::title(), kConfig, QStringLiteral("SQLSlowTime"));
        platform::DeleteSetting(platform::AppInfo::title(), kConfig, QStringLiteral("SQLLogLast"));
        platform::SetNowSource([] { return kDecember7; });
    }
    void TearDown() override {
        // Empty functions put the real clock and tick count back so later suites are unaffected.
        platform::SetNowSource({});
        platform::SetTickSource({});
    }
    // Connects with the OtherAccount credentials to the license host, with app_admin as the
    // database and euckr as the character set. An empty secondHost means a single connection, and
    // level chooses which log files are written.
    bool init(int level, const QString& secondHost = QString()) {
        const Account a = OtherAccount();
        return db::DBInit(support::TestDb::licenseHost(), a.user, a.password, QStringLiteral("app_admin"),
                          secondHost, level, QStringLiteral("euckr"));
    }
    // Path of a file inside the temporary program folder's log directory, where the module writes
    // its logs.
    QString log(const char* name) const { return folder.path(QStringLiteral("log/") + QLatin1String(name)); }

    support::ScriptedUi ui;
    support::TempProgramFolder folder;
};

TEST_F(Session, InitConnectsAndASecondHostOnlyWhenItDiffers) {
    ASSERT_TRUE(init(0));
    EXPECT_EQ(db::DBReadIndex(), 0);
    ASSERT_NE(db::DBConnection(0), nullptr);
    EXPECT_EQ(db::DBConnection(1), nullptr);
    EXPECT_EQ(db::DBConnection(0)->db(), QStringLiteral("app_admin"));

    // Passing the same host as the second host must not open a second connection, so reads stay on
    // index 0.
    ASSERT_TRUE(init(0, support::TestDb::licenseHost()));
    EXPECT_EQ(db::DBReadIndex(), 0) << "the same host makes no second connection";
    EXPECT_EQ(db::DBConnection(1), nullptr);

    // Only a different host makes connection 1 and switches reads to it. The query then still
    // returns the two seeded rows, in app_id order.
    ASSERT_TRUE(init(0, QString::fromLatin1(builtin::kLicenseHostAlt)));
    EXPECT_EQ(db::DBReadIndex(), 1);
    ASSERT_NE(db::DBConnection(1), nullptr);
    std::unique_ptr<db::Recordset> rs;
    EXPECT_EQ(db::DBOpenRecordset(rs, QStringLiteral("SELECT app_name FROM app ORDER BY app_id")), 2);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Fields(0).Value(), QStringLiteral("가계부"));
    db::CloseRecordset(rs);
    EXPECT_FALSE(rs);
    // Closing an already empty recordset is a no-op, not an error box.
    db::CloseRecordset(rs);  // none: nothing happens
    EXPECT_TRUE(ui.boxes.empty());

    // An unreachable host makes DBInit return false. The connection shows exactly one box and
    // DBInit adds none of its own.
    EXPECT_FALSE(db::DBInit(QStringLiteral("127.0.11.9"), QStringLiteral("u"), QStringLiteral("p"),
                            QStringLiteral("app_admin"), QString(), 0, QString()));
    EXPECT_EQ(ui.boxes.size(), 1u) << "reported by the connection";
}

TEST_F(Session, LogFolderIsCleanedOncePerDayOrCreated) {
    // No folder: made, nothing deleted, the date stored.
    ASSERT_TRUE(init(0));
    EXPECT_TRUE(QDir(folder.path(QStringLiteral("log"))).exists());
    EXPECT_EQ(setting("SQLLogLast"), QStringLiteral("2026-12-07"));

    // Files that are deleted carry the fixed clock's month-day and end in .dat. A different
    // month-day, a .txt extension or a foreign prefix keeps a file.
    const QStringList doomed{QStringLiteral("SQLLog_1207.dat"), QStringLiteral("SQLLog_1207_slow.dat"),
                             QStringLiteral("SQLLog_1207_full_09.dat"),
                             QStringLiteral("SQLLog_1207_full_23.dat")};
    const QStringList kept{QStringLiteral("SQLLog_1208.dat"), QStringLiteral("SQLLog_1207_full_09.txt"),
                           QStringLiteral("other.dat")};
    auto make = [&] {
        for (const QString& n : doomed + kept) {
            QFile f(log(n.toLatin1().constData()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    };
    make();
    // The stored day equals today, so this init must leave all seven files alone.
    ASSERT_TRUE(init(0));
    for (const QString& n : doomed + kept)
        EXPECT_TRUE(QFile::exists(log(n.toLatin1().constData()))) << "same day: " << n.toStdString();

    // Backdating the stored day forces cleanup on the next init, which then stores today again.
    setSetting("SQLLogLast", QStringLiteral("2025-12-07"));
    ASSERT_TRUE(init(0));
    for (const QString& n : doomed)
        EXPECT_FALSE(QFile::exists(log(n.toLatin1().constData()))) << n.toStdString();
    for (const QString& n : kept)
        EXPECT_TRUE(QFile::exists(log(n.toLatin1().constData()))) << n.toStdString();
    EXPECT_EQ(setting("SQLLogLast"), QStringLiteral("2026-12-07"));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Session, UpkeepFailureIsReportedByInitWhichKeepsTheConnection) {
    // A plain file where the log folder should be makes creating the folder fail.
    QFile blocker(folder.path(QStringLiteral("log")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    // The connection still succeeds: the upkeep failure shows one Error 75 box naming DBInit but
    // does not make init return false.
    EXPECT_TRUE(init(0));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(
        ui.boxes[0].text,
        QStringLiteral("Error 75 (Path/File access error) in procedure DBInit of Module modMySQL_Func"));
}

TEST_F(Session, SlowThresholdIsInclusive) {
    ASSERT_TRUE(init(0));
    const QString sql = QStringLiteral("SELECT app_id FROM app WHERE app_id = 2");
    std::unique_ptr<db::Recordset> rs;
    // 3900 - 1000 = 2900 ms, below the default threshold, so no slow record is written.
    scriptTicks({1000, 3900});
    EXPECT_EQ(db::DBOpenRecordset(rs, sql), 1);
    EXPECT_TRUE(linesOf(log("SQLLog_1207_slow.dat")).isEmpty()) << "2.9 s is not slow";

    // 3000 ms apart, so the record shows 3 seconds. Together with the 2900 ms case, this shows the
    // default threshold is met at exactly three seconds.
    scriptTicks({0xFFFFF000u, 0xFFFFF000u + 3000u});  // the tick count wraps in between
    EXPECT_EQ(db::DBOpenRecordset(rs, sql), 1);
    EXPECT_EQ(
        linesOf(log("SQLLog_1207_slow.dat")),
        QStringList{expectedAscii(QStringLiteral("261207090530\t3\t") + sql + QStringLiteral(";\t -> 1"))});
    // At level 0 only the slow file exists; neither the daily file nor the hourly full file is
    // created.
    EXPECT_FALSE(QFile::exists(log("SQLLog_1207.dat")));
    EXPECT_FALSE(QFile::exists(log("SQLLog_1207_full_09.dat")));
}

TEST_F(Session, LogLevelsChooseTheFiles) {
    setSetting("SQLSlowTime", QStringLiteral("0"));  // every statement is slow
    // The update measures 5016 - 5000 = 16 ms, written as 0.016. The select then reads 5016 twice
    // and measures 0 ms, which still counts as slow against a threshold of 0.
    scriptTicks({5000, 5016});
    const QString update = QStringLiteral("UPDATE app SET app_name = app_name WHERE app_id = 99");
    const QString select = QStringLiteral("SELECT app_name FROM app WHERE app_name = '가계부'");
    const QString updateRecord =
        expectedAscii(QStringLiteral("261207090530\t0.016\t") + update + QStringLiteral(";\t -> 0"));
    std::unique_ptr<db::Recordset> rs;

    // Level 1: the daily file gets the update but not the select, the slow file gets both, and no
    // full file is written.
    ASSERT_TRUE(init(1));
    EXPECT_EQ(db::DBExecute(update), 0);
    EXPECT_EQ(db::DBOpenRecordset(rs, select), 1);
    EXPECT_EQ(linesOf(log("SQLLog_1207.dat")), QStringList{updateRecord});
    const QStringList slow = linesOf(log("SQLLog_1207_slow.dat"));
    ASSERT_EQ(slow.size(), 2);
    EXPECT_EQ(slow[0], updateRecord);
    // The Hangul in the select is written through the euckr code page with each byte pair swapped,
    // so its bytes appear as A1B0.
    EXPECT_TRUE(slow[1].contains(QStringLiteral("A1B0"))) << "가 is B0A1 in the code page, pairs swapped";
    EXPECT_FALSE(QFile::exists(log("SQLLog_1207_full_09.dat")));

    // The folder is wiped so the level 2 run starts with empty files.
    QDir(folder.path(QStringLiteral("log"))).removeRecursively();
    ASSERT_TRUE(init(2));
    // Restarts the tick script because the earlier one is exhausted, so the update again measures
    // 16 ms.
    scriptTicks({5000, 5016});
    EXPECT_EQ(db::DBExecute(update), 0);
    EXPECT_EQ(db::DBOpenRecordset(rs, select), 1);
    EXPECT_EQ(linesOf(log("SQLLog_1207.dat")), QStringList{updateRecord});
    // Level 2 also writes every statement to the full file of the clock's hour, and those lines
    // match the slow file line for line.
    EXPECT_EQ(linesOf(log("SQLLog_1207_full_09.dat")).size(), 2);
    EXPECT_EQ(linesOf(log("SQLLog_1207_full_09.dat")).front(), updateRecord);
    EXPECT_EQ(linesOf(log("SQLLog_1207_slow.dat")).size(), 2);
    EXPECT_EQ(linesOf(log("SQLLog_1207_slow.dat")), linesOf(log("SQLLog_1207_full_09.dat")));
}

TEST_F(Session, FailedStatementsReturnTheirFailureValueAndAreLogged) {
    setSetting("SQLSlowTime", QStringLiteral("0"));
    ASSERT_TRUE(init(0));
    // Passing true makes a failing DBExecute return 0 without a box. The log still records the
    // failure as -> -1.
    EXPECT_EQ(db::DBExecute(QStringLiteral("UPDATE nope SET x = 1"), true), 0);
    EXPECT_TRUE(ui.boxes.empty()) << "silent";
    EXPECT_EQ(db::DBExecute(QStringLiteral("UPDATE app SET app_name = 'stock2' WHERE app_id = 2")), 1);
    db::DBExecute(QStringLiteral("UPDATE app SET app_name = 'stock' WHERE app_id = 2"));

    std::unique_ptr<db::Recordset> rs;
    // A failing read returns -1, leaves the recordset empty and shows a box. The two failed reads
    // below account for both boxes.
    EXPECT_EQ(db::DBOpenRecordset(rs, QStringLiteral("SELECT nothing FROM app")), -1);
    EXPECT_FALSE(rs);
    // A result whose fields can't be told apart is a failure too, not rows without a table.
    EXPECT_EQ(db::DBOpenRecordset(rs, QStringLiteral("SELECT app_id, app_id FROM app")), -1);
    EXPECT_FALSE(rs);
    EXPECT_EQ(ui.boxes.size(), 2u);

    const QStringList slow = linesOf(log("SQLLog_1207_slow.dat"));
    // Five records in order: the silent failed update, the two updates of app 2 (each -> 1), and
    // the two failed selects.
    ASSERT_EQ(slow.size(), 5);
    EXPECT_TRUE(slow[0].endsWith(expectedAscii(QStringLiteral(";\t -> -1"))));
    EXPECT_TRUE(slow[1].endsWith(expectedAscii(QStringLiteral(";\t -> 1"))));
    EXPECT_TRUE(slow[3].endsWith(expectedAscii(QStringLiteral(";\t -> -1"))));
}

#ifndef Q_OS_WIN
// A slow statement with a log folder that can't be written: the committed change and the rows
// read stand; the log's failure is shown once, and again only after the log has worked between.
TEST_F(Session, ALogThatCannotBeWrittenLeavesTheResultsAndIsReportedOnce) {
    setSetting("SQLSlowTime", QStringLiteral("0"));  // every statement is slow
    ASSERT_TRUE(init(0));
    support::TestDb admin;
    const QString report =
        QStringLiteral("Error 75 (Path/File access error) in procedure %1 of Module modMySQL_Func");
    // Mounts a read-only tmpfs over the log folder, so any attempt to log fails until the mount is
    // dropped.
    auto readOnlyLog = [&] {
        return std::make_unique<support::TmpfsMount>(folder.path(QStringLiteral("log")),
                                                     QStringLiteral("ro"));
    };
    std::unique_ptr<db::Recordset> rs;
    {
        const auto readOnly = readOnlyLog();
        ASSERT_TRUE(readOnly->mounted());
        // The update still commits and returns its row count. A separate admin connection confirms
        // the new name.
        EXPECT_EQ(db::DBExecute(QStringLiteral("UPDATE app SET app_name = 'stock2' WHERE app_id = 2")), 1);
        EXPECT_EQ(admin.scalar(QStringLiteral("SELECT app_name FROM app_admin.app WHERE app_id = 2")),
                  QStringLiteral("stock2"));
        // Only the first failure in a run of failures shows a box; it names the procedure that hit
        // it.
        EXPECT_EQ(ui.boxTexts(), QStringList{report.arg(QStringLiteral("DBExecute"))});

        EXPECT_EQ(db::DBOpenRecordset(rs, QStringLiteral("SELECT app_name FROM app ORDER BY app_id")), 2);
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->RecordCount(), 2);
        EXPECT_EQ(rs->Fields(0).Value(), QStringLiteral("가계부"));
        EXPECT_EQ(db::DBExecute(QStringLiteral("UPDATE app SET app_name = 'stock' WHERE app_id = 2")), 1);
        QStringList streamed;
        // DBReadRows calls the callback once per row and returns the row count, unaffected by the
        // failing log.
        EXPECT_EQ(db::DBReadRows(QStringLiteral("SELECT app_name FROM app ORDER BY app_id"),
                                 [&](const db::RowView& v) { streamed << v[0].toString(); }),
                  2);
        EXPECT_EQ(streamed, (QStringList{QStringLiteral("가계부"), QStringLiteral("stock")}));
        EXPECT_EQ(ui.boxes.size(), 1u) << "once for the spell of failures";
    }
    // With the mount gone the original folder is back and this write succeeds. The slow file holds
    // just this one record, since the earlier ones were never written.
    EXPECT_EQ(db::DBOpenRecordset(rs, QStringLiteral("SELECT app_id FROM app WHERE app_id = 2")), 1);
    EXPECT_EQ(linesOf(log("SQLLog_1207_slow.dat")).size(), 1) << "written again";

    const auto readOnly = readOnlyLog();
    // Because a successful write came in between, this new failure is reported again, now under
    // DBOpenRecordset.
    EXPECT_EQ(db::DBOpenRecordset(rs, QStringLiteral("SELECT app_id FROM app WHERE app_id = 2")), 1);
    EXPECT_TRUE(rs);
    EXPECT_EQ(ui.boxTexts(), (QStringList{report.arg(QStringLiteral("DBExecute")),
                                          report.arg(QStringLiteral("DBOpenRecordset"))}));
}

TEST_F(Session, AFullDiskIsReportedAsDiskFull) {
    setSetting("SQLSlowTime", QStringLiteral("0"));
    ASSERT_TRUE(init(0));
    // A 64 KB tmpfs over the log folder is filled up before the statements run.
    support::TmpfsMount disk(folder.path(QStringLiteral("log")), QStringLiteral("size=64k"));
    ASSERT_TRUE(disk.mounted());
    disk.fill();
    // Two statements fail to log, but only one box appears, and its text says Disk full rather
    // than the generic access error.
    EXPECT_EQ(db::DBExecute(QStringLiteral("UPDATE app SET app_name = 'stock3' WHERE app_id = 2")), 1);
    db::DBExecute(QStringLiteral("UPDATE app SET app_name = 'stock' WHERE app_id = 2"));
    EXPECT_EQ(
        ui.boxTexts(),
        QStringList{QStringLiteral("Error 61 (Disk full) in procedure DBExecute of Module modMySQL_Func")});
    EXPECT_TRUE(linesOf(log("SQLLog_1207_slow.dat")).isEmpty()) << "no half record";
}
#endif

TEST(EncodeLogLine, FourDigitsPerCharacterWithPairsSwapped) {
    struct Case {
        QString text;
        QString encoded;
    };
    // Each character becomes four hex digits. A character outside the BMP gives a single 003F
    // group, not one per UTF-16 unit, before the x's 0078. An empty string encodes to an empty
    // string.
    for (const Case& c : {Case{QStringLiteral("\t"), QStringLiteral("0900")},
                          Case{QStringLiteral("A"), QStringLiteral("0041")},
                          Case{QStringLiteral(";"), QStringLiteral("003B")},
                          Case{QStringLiteral("가"), QStringLiteral("A1B0")},
                          Case{QStringLiteral("똠"), QStringLiteral("638C")},
                          Case{QStringLiteral("😀x"), QStringLiteral("003F0078")}, Case{QString(), QString()}})
        EXPECT_EQ(db::EncodeLogLine(c.text), c.encoded) << c.text.toStdString();
}

}  // namespace
