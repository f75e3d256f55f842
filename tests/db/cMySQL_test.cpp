/*
 * Tests cMySQL, the connection class, against a live scratch database. Connecting is checked for
 * its client flags, compression, the thread ids recorded in config.ini, and the error boxes for
 * servers it cannot reach. query returns a Recordset for rows and null for changing or failed
 * statements, while queryRows hands rows to a callback as they arrive. Errors reach the user as
 * message boxes captured by ScriptedUi, and the tests count those boxes. The Deadlock fixture
 * drives two transactions into a lock cycle from a second thread to see when cMySQL retries and
 * when it reports.
 */
#include "db/cMySQL.h"

#include "DbTestSupport.h"
#include "platform/AnsiCodec.h"
#include "platform/AppError.h"
#include "platform/ProfileFile.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"
#include "support/TestDb.h"

#include <mysql.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

using db::cMySQL;
using db::Recordset;
using namespace dbtest;

namespace {

class CMySQLTest : public ::testing::Test {
protected:
    // Runs once per suite. In t1 to t3 the x column holds the table's own name plus "-x", so a
    // join shows which table a value came from. vals holds NULL, empty, CHAR-padded and
    // trailing-blank values, and kr is an euckr table for Korean text.
    static void SetUpTestSuite() {
        EnsureScratchDatabase();
        support::TestDb admin;
        const QString s = kScratch;
        for (const char* t : {"t1", "t2", "t3"}) {
            admin.exec(QStringLiteral("CREATE OR REPLACE TABLE %1.%2 (id INT PRIMARY KEY, x VARCHAR(20))")
                           .arg(s, QLatin1String(t)));
            // %2 is used twice, so the table name fills both the target and the value, giving
            // 't1-x' for t1.
            admin.exec(QStringLiteral("INSERT INTO %1.%2 VALUES (1, '%2-x')").arg(s, QLatin1String(t)));
        }
        admin.exec(QStringLiteral("CREATE OR REPLACE TABLE %1.vals (id INT PRIMARY KEY, a VARCHAR(20) NULL, "
                                  "b VARCHAR(20) NULL, c CHAR(10) NULL, d VARCHAR(20) NULL)")
                       .arg(s));
        admin.exec(
            QStringLiteral("INSERT INTO %1.vals VALUES (1, NULL, '', 'ab', 'cd  '), (2, '  lead', 'x', "
                           "'y', 'z')")
                .arg(s));
        admin.exec(QStringLiteral("CREATE OR REPLACE TABLE %1.kr (id INT PRIMARY KEY, name VARCHAR(40)) "
                                  "CHARACTER SET euckr")
                       .arg(s));
    }

    support::ScriptedUi ui;
    support::TempProgramFolder folder;
};

// Reads one status variable of c's own session, or QString() when the query fails or finds no row.
QString sessionStatus(cMySQL& c, const QString& name) {
    auto rs = c.query(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(name));
    return rs && !rs->Eof() ? rs->Fields(1).Value() : QString();
}

TEST_F(CMySQLTest, ConnectAsksForCompressionAndKeepsTheLastTwoThreadIdsPerUser) {
    cMySQL first;
    ASSERT_TRUE(Connect(first, OtherAccount()));
    // With no flags requested, ClientFlags reports 32, the flag cMySQL adds for compression. The
    // session's Compression status of ON confirms it.
    EXPECT_EQ(first.ClientFlags(), 32);
    EXPECT_EQ(sessionStatus(first, QStringLiteral("Compression")), QStringLiteral("ON"));
    EXPECT_EQ(first.port(), 0) << "3306 is not stored";

    cMySQL second;
    ASSERT_TRUE(second.real_connect({.host = support::TestDb::licenseHost(),
                                     .user = OtherAccount().user,
                                     .passwd = OtherAccount().password,
                                     .db = kScratch,
                                     .clientflag = 2}));
    // The requested flag 2 is combined with the added 32, giving 34.
    EXPECT_EQ(second.ClientFlags(), 34);

    const QString ini = folder.path(QStringLiteral("config.ini"));
    const QString user = OtherAccount().user;
    // The thread id of the latest connect is stored under the user's key in section LPID, and the
    // one before it in LPID2. After two connects, LPID holds second's id and LPID2 holds first's.
    EXPECT_EQ(platform::GetPrivateProfileString(QStringLiteral("LPID"), user, QString(), 100, ini),
              QString::number(second.thread_id()));
    EXPECT_EQ(platform::GetPrivateProfileString(QStringLiteral("LPID2"), user, QString(), 100, ini),
              QString::number(first.thread_id()));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST(SetNamesDecision, OnlyFiveDotServersAreChecked) {
    struct Case {
        const char* version;
        bool checked;
    };
    // Only versions beginning "5." followed by more are checked. "5" alone, a leading blank,
    // "50.1" and versions 8 and 10 are not.
    for (const Case& c :
         {Case{"5.7.44-log", true}, Case{"5.0.96", true}, Case{"10.11.6-MariaDB-0+deb12u1", false},
          Case{"8.0.36", false}, Case{"", false}, Case{"5", false}, Case{" 5.7", false}, Case{"50.1", false}})
        EXPECT_EQ(db::NeedsSetNamesCheck(QString::fromLatin1(c.version)), c.checked) << c.version;
}

TEST_F(CMySQLTest, ValuesAreTextWithoutTrailingBlanksAndNullReadsEmpty) {
    cMySQL c;
    ASSERT_TRUE(Connect(c, Root()));
    auto rs = c.query(QStringLiteral("SELECT a, b, c, d FROM vals ORDER BY id"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 2);
    // After a SELECT, affected_rows reports the rows returned, 2 here.
    EXPECT_EQ(c.affected_rows(), 2);
    // In row 1, a is NULL and b is ''; both read as empty.
    EXPECT_EQ(rs->Fields(0).Value(), QString());
    EXPECT_EQ(rs->Fields(QStringLiteral("B")).Value(), QString());
    EXPECT_EQ(rs->Fields(2).Value(), QStringLiteral("ab"));
    // d was stored as 'cd  '; its trailing blanks are cut when it is read.
    EXPECT_EQ(rs->Fields(3).Value(), QStringLiteral("cd"));
    // VARCHAR(20) reported at four bytes per character gives 80.
    EXPECT_EQ(rs->Fields(3).DefinedSize(), 20 * 4) << "the column width the server reports";
    rs->MoveNext();
    EXPECT_EQ(rs->Fields(0).Value(), QStringLiteral("  lead")) << "leading blanks stay";
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());

    // A SELECT that finds no row still gives an open Recordset with its two fields, already at
    // Eof.
    auto none = c.query(QStringLiteral("SELECT a, b FROM vals WHERE id = 99"));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->State(), 1);
    EXPECT_EQ(none->FieldCount(), 2);
    EXPECT_TRUE(none->Eof());
    EXPECT_EQ(none->RecordCount(), 0);
}

// Rows handed over as they arrive read exactly as the Recordset of the same statement reads them.
TEST_F(CMySQLTest, RowsOneByOneReadAsTheRecordsetOfTheSameStatement) {
    cMySQL c;
    ASSERT_TRUE(Connect(c, Root(), QStringLiteral("euckr")));
    // The trailing blanks are stored and then cut on reading. Kr id 7 joins vals row 1 because 1 *
    // 7 = 7, while vals row 2 finds no kr row and reads NULL.
    c.query(QStringLiteral("REPLACE INTO kr VALUES (7, '홍길동 상회  ')"));
    const QString sql = QStringLiteral(
        "SELECT v.a, v.b, v.c, v.d, k.name FROM vals v LEFT JOIN kr k ON k.id = v.id * 7 ORDER BY v.id");
    auto rs = c.query(sql);
    ASSERT_TRUE(rs);
    std::vector<QStringList> expected;
    // Reads the whole Recordset first, so the expected rows are exactly what query gives for the
    // same statement.
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList row;
        for (int f = 0; f < rs->FieldCount(); ++f)
            row << rs->Fields(f).Value();
        expected.push_back(row);
    }
    std::vector<QStringList> got;
    EXPECT_EQ(c.queryRows(sql,
                          [&](const db::RowView& v) {
                              QStringList row;
                              for (int f = 0; f < v.size(); ++f)
                                  row << v[f].toString();
                              got.push_back(row);
                          }),
              2);
    EXPECT_EQ(got, expected);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (QStringList{"", "", "ab", "cd", "홍길동 상회"}));  // NULL empty, trailing blanks gone

    int calls = 0;
    // A SELECT with no rows and an UPDATE both return 0 without calling the callback, and neither
    // counts as failed.
    EXPECT_EQ(c.queryRows(QStringLiteral("SELECT a FROM vals WHERE id = 99"), [&](const auto&) { ++calls; }),
              0);
    EXPECT_EQ(
        c.queryRows(QStringLiteral("UPDATE vals SET b = b WHERE id = 99"), [&](const auto&) { ++calls; }), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(c.lastQueryFailed());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(CMySQLTest, RowsStatementFailuresAreReportedAndALostConnectionRemadeBeforeTheRows) {
    cMySQL c;
    ASSERT_TRUE(Connect(c, BatchAccount()));
    const QString bad = QStringLiteral("SELECT nothing FROM nowhere");
    // A failing statement returns -1, sets lastQueryFailed and shows one box ending with the
    // procedure name and the statement.
    EXPECT_EQ(c.queryRows(bad, [](const auto&) {}), -1);
    EXPECT_TRUE(c.lastQueryFailed());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(
        ui.boxes[0].text.endsWith(QStringLiteral(" in procedure query of Module cMySQL\r\n\r\n") + bad));

    const long old = c.thread_id();
    {
        support::TestDb admin;
        // Killed from a separate admin connection, which closes with the scope before c's next
        // statement.
        admin.exec(QStringLiteral("KILL CONNECTION %1").arg(old));
    }
    QStringList got;
    // The lost connection is remade before any row is handed over. The callback sees exactly one
    // row, and no second box appears.
    EXPECT_EQ(c.queryRows(QStringLiteral("SELECT 'again'"), [&](const auto& v) { got << v[0].toString(); }),
              1);
    EXPECT_EQ(got, QStringList{QStringLiteral("again")});
    EXPECT_FALSE(c.lastQueryFailed());
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(c.thread_id(), old);
}

// An error of the code that takes the rows is that code's: it stops the reading, is not reported
// as the statement's, and the connection answers the next statement.
TEST_F(CMySQLTest, AnErrorWhileTakingRowsStopsTheReadingAndReachesTheCaller) {
    cMySQL c;
    ASSERT_TRUE(Connect(c, Root()));
    // The recursive CTE yields 20000 rows, far more than the callback takes before it throws on
    // the third.
    const QString many = QStringLiteral(
        "WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < 20000) SELECT n FROM "
        "seq");
    int seen = 0;
    try {
        // The AppError thrown from the callback reaches this catch with its own number, and no box
        // is shown for it.
        c.queryRows(many, [&](const auto&) {
            if (++seen == 3)
                throw platform::AppError(6, QStringLiteral("taker"));
        });
        ADD_FAILURE() << "the error went missing";
    } catch (const platform::AppError& e) {
        EXPECT_EQ(e.number(), 6);
    }
    EXPECT_EQ(seen, 3);
    EXPECT_TRUE(ui.boxes.empty());
    // The next statement is answered, so the rows left unread after the throw do not hold up the
    // connection.
    auto rs = c.query(QStringLiteral("SELECT 'next'"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Fields(0).Value(), QStringLiteral("next"));
}

TEST_F(CMySQLTest, RepeatedFieldNamesAreQualifiedByTable) {
    cMySQL c;
    ASSERT_TRUE(Connect(c, Root()));
    // Of the three columns named x, the first two come back as table.x and the last keeps its bare
    // name. Lookup by "x" therefore reaches t3 and "T2.X" reaches t2, ignoring case.
    auto rs = c.query(
        QStringLiteral("SELECT t1.x, t2.x, t3.x FROM t1 JOIN t2 ON t2.id = t1.id JOIN t3 ON t3.id = t1.id"));
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->FieldCount(), 3);
    EXPECT_EQ(rs->Fields(0).Name(), QStringLiteral("t1.x"));
    EXPECT_EQ(rs->Fields(1).Name(), QStringLiteral("t2.x"));
    EXPECT_EQ(rs->Fields(2).Name(), QStringLiteral("x"));
    EXPECT_EQ(rs->Fields(QStringLiteral("T2.X")).Value(), QStringLiteral("t2-x"));
    EXPECT_EQ(rs->Fields(QStringLiteral("x")).Value(), QStringLiteral("t3-x"));
}

TEST_F(CMySQLTest, SameNameTwiceInOneTableIsReportedAndGivesNoResult) {
    cMySQL c;
    ASSERT_TRUE(Connect(c, Root()));
    // Each statement gives two fields of one name that table qualification cannot tell apart.
    // query reports error 3367 with an empty title and returns no Recordset.
    for (const QString& sql :
         {QStringLiteral("SELECT x, x FROM t1"), QStringLiteral("SELECT 1 AS a, 2 AS a")}) {
        ui.boxes.clear();
        EXPECT_FALSE(c.query(sql)) << qPrintable(sql);
        EXPECT_TRUE(c.lastQueryFailed());
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text,
                  QStringLiteral("Error 3367 (Object is already in collection. Cannot append.) in "
                                 "procedure query of Module cMySQL\r\n\r\n") +
                      sql);
        EXPECT_EQ(ui.boxes[0].title, QString());
    }
    ui.boxes.clear();
    // Passing true as the second argument suppresses the box; the result is still null.
    EXPECT_FALSE(c.query(QStringLiteral("SELECT x, x FROM t1"), true));
    EXPECT_TRUE(ui.boxes.empty()) << "silent";
}

TEST_F(CMySQLTest, ChangingStatementsGiveNoRecordsetButTheirCount) {
    cMySQL c;
    ASSERT_TRUE(Connect(c, Root()));
    // CONCAT(b, '') leaves every value as it was, so affected_rows is 0 rather than the 2 rows
    // matched: only changed rows count.
    EXPECT_FALSE(c.query(QStringLiteral("UPDATE vals SET b = CONCAT(b, '') WHERE id >= 1")));
    EXPECT_FALSE(c.lastQueryFailed());
    EXPECT_EQ(c.affected_rows(), 0) << "nothing changed";
    EXPECT_FALSE(c.query(QStringLiteral("UPDATE vals SET b = b WHERE id = 99")));
    EXPECT_EQ(c.affected_rows(), 0);
    EXPECT_FALSE(c.query(QStringLiteral("UPDATE t1 SET x = 'changed' WHERE id = 1")));
    EXPECT_EQ(c.affected_rows(), 1);
    // Restores t1 so later tests find the value from SetUpTestSuite.
    c.query(QStringLiteral("UPDATE t1 SET x = 't1-x' WHERE id = 1"));
    EXPECT_TRUE(ui.boxes.empty());

    EXPECT_FALSE(c.query(QStringLiteral("SELECT * FROM nope")));
    // After a failed statement, affected_rows is -1.
    EXPECT_EQ(c.affected_rows(), -1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              QStringLiteral("Error 1146 (Table 'veltorin_dbtest.nope' doesn't exist) in procedure "
                             "query of Module cMySQL\r\n\r\nSELECT * FROM nope"));
}

TEST_F(CMySQLTest, KoreanTextRoundTripsThroughAnEuckrColumn) {
    support::TestDb admin;
    const QString text = QStringLiteral("가똠펲 한글 '따옴표' \\");
    // Runs once with no requested set and once with euckr. The text holds quotes and a backslash,
    // so the round trip also depends on escaping.
    for (const QString& requested : {QString(), QStringLiteral("euckr")}) {
        admin.exec(QStringLiteral("DELETE FROM %1.kr").arg(kScratch));
        cMySQL c;
        ASSERT_TRUE(Connect(c, Root(), requested));
        ASSERT_TRUE(c.canEncode(text));
        c.query(QStringLiteral("INSERT INTO kr VALUES (1, '%1')").arg(c.realEscape(text)));
        EXPECT_EQ(c.affected_rows(), 1) << qPrintable(c.characterSetName());
        // The WHERE match finds the row only if the escaped text reaches the server as the same
        // characters that were stored.
        auto rs = c.query(QStringLiteral("SELECT name FROM kr WHERE name = '%1'").arg(c.realEscape(text)));
        ASSERT_TRUE(rs);
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Fields(0).Value(), text);
        // What the server stored is the text itself, in the column's own code.
        EXPECT_EQ(admin.scalar(QStringLiteral("SELECT name FROM %1.kr").arg(kScratch)), text);
        // HEX compares the stored bytes with the program's own euckr encoding of the text.
        EXPECT_EQ(admin.scalar(QStringLiteral("SELECT HEX(name) FROM %1.kr").arg(kScratch)),
                  QString::fromLatin1(platform::EncodeCharset(text, "euckr").toHex().toUpper()));
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(CMySQLTest, EscapingAndTheCharacterSetCanBeAskedBeforeSending) {
    cMySQL c;
    ASSERT_TRUE(Connect(c, Root()));
    EXPECT_FALSE(c.characterSetName().isEmpty());
    // Quote, double quote, newline and backslash each get a backslash, and the Korean character is
    // left as it is.
    EXPECT_EQ(c.realEscape(QStringLiteral("it's \"가\"\n\\")), QStringLiteral("it\\'s \\\"가\\\"\\n\\\\"));
    QString out;
    // escape_string escapes only the first length characters of the source and overwrites out. 4
    // covers all of "it's", while 2 gives "it".
    c.escape_string(out, QStringLiteral("it's"), 4);
    EXPECT_EQ(out, QStringLiteral("it\\'s"));
    c.escape_string(out, QStringLiteral("it's"), 2);
    EXPECT_EQ(out, QStringLiteral("it"));
}

TEST_F(CMySQLTest, UnreachableServerShowsTheLongMessage) {
    cMySQL c;
    EXPECT_FALSE(c.real_connect(
        {.host = QStringLiteral("127.0.11.9"), .user = QStringLiteral("u"), .passwd = QStringLiteral("p")}));
    ASSERT_EQ(ui.boxes.size(), 1u);
    const QString& text = ui.boxes[0].text;
    // Either of two client error numbers is accepted, since the failure can show up either way.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Error 2002 ")) ||
                text.startsWith(QStringLiteral("Error 2003 ")))
        << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral(
        "\r\n\r\n데이터베이스 서버에 접속할 수 없습니다.\r\n\r\n인터넷이 연결되어 있는지 확인 해 "
        "주세요.\r\n\r\n"
        "인터넷이 연결되어 있다면 방화벽이나 각종 스파이웨어 차단 프로그램이 가동중인지 확인해 주세요.\r\n"
        "관련 프로그램이 데이터베이스 접속을 방해하는 경우 일 수도 있습니다.")))
        << qPrintable(text);

    ui.boxes.clear();
    Account wrong = OtherAccount();
    wrong.password = QStringLiteral("wrong");
    // A wrong password gets only the first line of the long message, without the network advice.
    EXPECT_FALSE(Connect(c, wrong));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("Error 1045 "))) << qPrintable(ui.boxes[0].text);
    EXPECT_TRUE(ui.boxes[0].text.endsWith(QStringLiteral("\r\n\r\n데이터베이스 서버에 접속할 수 없습니다.")));

    ui.boxes.clear();
    // NoErrMsg suppresses the box for a failed connect.
    EXPECT_FALSE(c.real_connect({.host = QStringLiteral("127.0.11.9"), .NoErrMsg = true}));
    EXPECT_TRUE(ui.boxes.empty()) << "NoErrMsg";
    // The failed record connects again.
    EXPECT_TRUE(Connect(c, OtherAccount()));
}

TEST_F(CMySQLTest, ThinWrappersRaiseWithTheirSource) {
    cMySQL idle;
    try {
        // Without a connection, thread_id raises an AppError whose source names the method.
        idle.thread_id();
        ADD_FAILURE() << "no connection, no thread";
    } catch (const platform::AppError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("cMysql::thread_id"));
    }
    // On an idle connection, eof and num_rows give true and 0 instead of raising.
    EXPECT_TRUE(idle.eof());
    EXPECT_EQ(idle.num_rows(), 0);

    cMySQL c;
    ASSERT_TRUE(Connect(c, Root()));
    EXPECT_FALSE(c.get_server_info().isEmpty());
    EXPECT_EQ(c.get_proto_info(), QStringLiteral("10"));
    EXPECT_FALSE(c.get_client_info().isEmpty());
    EXPECT_NO_THROW(c.ping());
    try {
        c.select_db(QStringLiteral("no_such_db"));
        ADD_FAILURE() << "unknown database";
    } catch (const platform::AppError& e) {
        EXPECT_EQ(e.number(), 1049);
        EXPECT_EQ(e.source(), QStringLiteral("cMysql::select_db"));
        EXPECT_EQ(e.description(), QStringLiteral("Unknown database 'no_such_db'"));
    }
    EXPECT_EQ(c.db(), QStringLiteral("no_such_db")) << "stored before the check";
    c.select_db(kScratch);
    // 't%' matches t1, t2 and t3. num_rows and num_fields then describe that latest result.
    auto tables = c.list_tables(QStringLiteral("t%"));
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->RecordCount(), 3);
    EXPECT_EQ(c.num_rows(), 3);
    EXPECT_EQ(c.num_fields(), 1);
    // Length 19 covers exactly "SELECT 42 AS answer", so ", 7" is never sent.
    EXPECT_EQ(
        c.real_query(QStringLiteral("SELECT 42 AS answer, 7"), 19)->Fields(QStringLiteral("answer")).Value(),
        QStringLiteral("42"));
    try {
        // Unlike query, real_query raises the server's syntax error instead of showing a box.
        c.real_query(QStringLiteral("SELEC 1"), -1);
        ADD_FAILURE() << "bad statement";
    } catch (const platform::AppError& e) {
        EXPECT_EQ(e.number(), 1064);
        EXPECT_EQ(e.source(), QStringLiteral("cMysql::real_query"));
    }
    EXPECT_TRUE(ui.boxes.empty());
}

// A killed connection is made again once and the statement is answered over the new one.
TEST_F(CMySQLTest, LostConnectionIsRemadeOnceAndTheStatementAnswered) {
    cMySQL c;
    ASSERT_TRUE(Connect(c, BatchAccount()));
    const long old = c.thread_id();
    {
        support::TestDb admin;
        admin.exec(QStringLiteral("KILL CONNECTION %1").arg(old));
    }
    // The killed connection is remade and the statement answered with no box. The new session
    // keeps compression and the database that was selected.
    auto rs = c.query(QStringLiteral("SELECT 'again' AS answer"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Fields(0).Value(), QStringLiteral("again"));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_NE(c.thread_id(), old);
    EXPECT_FALSE(ThreadAlive(old));
    EXPECT_EQ(sessionStatus(c, QStringLiteral("Compression")), QStringLiteral("ON"));
    EXPECT_EQ(c.db(), kScratch);
}

// Kills every connection of the account that runs the marked statement, up to a count of
// connections: a killed thread that is still listed at the next look is not counted again.
class StatementKiller {
public:
    // The polling thread starts in the constructor and reads processlist every 20 ms for at most
    // 20 seconds. The set holds each id already killed, and killed_ keeps its size for join.
    StatementKiller(const QString& user, const QString& marker, int kills) {
        thread_ = std::thread([=, this] {
            support::TestDb admin;
            std::set<QString> killed;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (static_cast<int>(killed.size()) < kills && std::chrono::steady_clock::now() < until) {
                for (const QStringList& row : admin.rows(
                         QStringLiteral(
                             "SELECT id FROM information_schema.processlist WHERE user = '%1' AND info LIKE "
                             "'%2%'")
                             .arg(user, marker))) {
                    // A killed connection can stay listed for a while. insert fails for an id
                    // already in the set, so that id is skipped.
                    if (!killed.insert(row.front()).second)
                        continue;
                    admin.exec(QStringLiteral("KILL CONNECTION %1").arg(row.front()));
                    killed_ = static_cast<int>(killed.size());
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    // Joining in the destructor makes a test that ends early still wait for the thread.
    ~StatementKiller() { join(); }
    // The kills done, once the killer has stopped.
    int join() {
        if (thread_.joinable())
            thread_.join();
        return killed_;
    }

private:
    std::atomic<int> killed_{0};
    std::thread thread_;
};

// The killer ends the first connection running the SLEEP and then the remade one running it again.
// query loses its connection twice in one call and must report the second loss, not retry again.
TEST_F(CMySQLTest, ASecondLossInOneCallIsReported) {
    cMySQL c;
    ASSERT_TRUE(Connect(c, BatchAccount()));
    const QString sql = QStringLiteral("SELECT SLEEP(30) AS slow");
    StatementKiller killer(BatchAccount().user, QStringLiteral("SELECT SLEEP(30)"), 2);
    EXPECT_FALSE(c.query(sql));
    EXPECT_EQ(killer.join(), 2);
    EXPECT_TRUE(c.lastQueryFailed());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("Error 2013 ")) ||
                ui.boxes[0].text.startsWith(QStringLiteral("Error 2006 ")))
        << qPrintable(ui.boxes[0].text);
    EXPECT_TRUE(
        ui.boxes[0].text.endsWith(QStringLiteral(" in procedure query of Module cMySQL\r\n\r\n") + sql));
}

// A deadlock between the cMySQL connection and another transaction that has done more work, so
// that the server picks the cMySQL statement as the victim.
class Deadlock : public CMySQLTest {
protected:
    // Fills dl with ids 1 to 20 from the sequence table, all with v 0.
    void SetUp() override {
        support::TestDb admin;
        admin.exec(QStringLiteral("CREATE OR REPLACE TABLE %1.dl (id INT PRIMARY KEY, v INT) ENGINE=InnoDB")
                       .arg(kScratch));
        admin.exec(QStringLiteral("INSERT INTO %1.dl SELECT seq, 0 FROM %1.seq_1_to_20").arg(kScratch));
    }

    // The server's own count of the deadlocks it found, read live. (innodb_trx is a cached picture:
    // a CI run once saw no lock wait there for 30 s while the other statement sat in its wait.)
    static long long deadlocksFound(support::TestDb& db) {
        return db
            .scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE "
                                   "VARIABLE_NAME = 'INNODB_DEADLOCKS'"))
            .toLongLong();
    }

    // Runs the choreography; returns what the victim's statement gave. Each transaction holds the
    // row the other's next statement wants, so the two statements close a cycle in either order,
    // and the server rolls back the lighter one: this connection's.
    std::unique_ptr<Recordset> run(cMySQL& c, const QString& victimSql) {
        // c locks row 1, then other locks rows 2 to 20. other has done more work, so the server
        // rolls back c's transaction as the lighter one.
        c.query(QStringLiteral("START TRANSACTION"));
        c.query(QStringLiteral("UPDATE dl SET v = v + 1 WHERE id = 1"));
        support::TestDb other;
        other.exec(QStringLiteral("START TRANSACTION"));
        other.exec(QStringLiteral("UPDATE %1.dl SET v = v + 1 WHERE id >= 2").arg(kScratch));
        const QString otherId = other.scalar(QStringLiteral("SELECT CONNECTION_ID()"));
        support::TestDb watch;
        const long long before = deadlocksFound(watch);
        // other's update of row 1 waits for c's lock, so it runs on its own thread.
        std::thread blocked([&] {
            other.exec(QStringLiteral("UPDATE %1.dl SET v = v + 10 WHERE id = 1").arg(kScratch));
            other.exec(QStringLiteral("COMMIT"));
        });
        // Let the other statement reach the server first, as the choreography intends.
        bool sent = false;
        // Polls processlist every 10 ms, up to 1000 times, until other's waiting UPDATE shows, so
        // c's statement is sent second.
        for (int i = 0; i < 1000 && !sent; ++i) {
            sent = watch.scalar(
                       QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE id = %1 "
                                      "AND info LIKE 'UPDATE %v + 10%'")
                           .arg(otherId)) == QLatin1String("1");
            if (!sent)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(sent) << "the other transaction's statement never reached the server";
        // c's statement wants row 2, held by other, which closes the cycle.
        auto rs = c.query(victimSql);
        blocked.join();
        // Exactly one new deadlock shows that the server broke the cycle, rather than a lock wait
        // timing out.
        EXPECT_EQ(deadlocksFound(watch), before + 1) << "the server found no deadlock";
        return rs;
    }
};

TEST_F(Deadlock, IsRetriedForTheBuiltInAccount) {
    cMySQL c;
    ASSERT_TRUE(Connect(c, BatchAccount()));
    const long old = c.thread_id();
    // For the batch account the statement is retried over a new connection. It returns no
    // Recordset yet succeeds, with no box.
    EXPECT_FALSE(run(c, QStringLiteral("UPDATE dl SET v = v + 100 WHERE id = 2")));
    EXPECT_FALSE(c.lastQueryFailed());
    EXPECT_EQ(c.affected_rows(), 1);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_NE(c.thread_id(), old);
    EXPECT_FALSE(ThreadAlive(old)) << "the old thread is killed over the new connection";
    support::TestDb admin;
    // Row 2 ends at 101: other's +1 was committed, then the retried +100. Row 1 ends at 10,
    // because c's +1 was rolled back with its transaction; only the failed statement was run
    // again.
    EXPECT_EQ(admin.scalar(QStringLiteral("SELECT v FROM %1.dl WHERE id = 2").arg(kScratch)),
              QStringLiteral("101"));
    EXPECT_EQ(admin.scalar(QStringLiteral("SELECT v FROM %1.dl WHERE id = 1").arg(kScratch)),
              QStringLiteral("10"));
}

TEST_F(Deadlock, IsReportedForOtherAccounts) {
    cMySQL c;
    ASSERT_TRUE(Connect(c, OtherAccount()));
    const long old = c.thread_id();
    const QString sql = QStringLiteral("UPDATE dl SET v = v + 100 WHERE id = 2");
    // For another account the deadlock is shown as error 1213, and the same connection is kept.
    EXPECT_FALSE(run(c, sql));
    EXPECT_TRUE(c.lastQueryFailed());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              QStringLiteral("Error 1213 (Deadlock found when trying to get lock; try restarting "
                             "transaction) in procedure query of Module cMySQL\r\n\r\n") +
                  sql);
    EXPECT_EQ(c.thread_id(), old);
    support::TestDb admin;
    // Row 2 holds only other's +1, since c's +100 never ran.
    EXPECT_EQ(admin.scalar(QStringLiteral("SELECT v FROM %1.dl WHERE id = 2").arg(kScratch)),
              QStringLiteral("1"));
}

}  // namespace
