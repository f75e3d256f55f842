// Text on a server that chooses the session's character set itself (init_connect runs
// "SET NAMES ..." for every account without SUPER), which the client library never learns.
#include "db/cMySQL.h"

#include "platform/AnsiCodec.h"
#include "support/QtTestPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"
#include "support/TestDb.h"

#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using db::cMySQL;

namespace {

const QString kHost = QStringLiteral(VELTORIN_TEST_EUCKR_HOST);
const QString kUser = QStringLiteral("kr_clerk");  // an ordinary account: init_connect runs for it
const QString kPassword = QStringLiteral("clerk#1");
const QString kKorean = QStringLiteral("가나다 한글");
// The stored bytes of kKorean as HEX() returns them, uppercase with no separators. storedHex
// results are compared with it.
const QString kKoreanEuckr = QStringLiteral("B0A1B3AAB4D920C7D1B1DB");
const QString kStrict = QStringLiteral("STRICT_TRANS_TABLES");
// Paired with kStrict, so each case runs under both sql_mode settings.
const QString kNonStrict = QString();

class ServerCharset : public ::testing::Test {
protected:
    // Runs once for the suite as the server's root. It creates the euckr database, an euckr table,
    // a utf8mb4 table and the ordinary account that the sessions under test log in as. CREATE OR
    // REPLACE lets a rerun start from fresh tables and a fresh user.
    static void SetUpTestSuite() {
        support::TestDb root(kHost);
        root.exec(QStringLiteral("CREATE DATABASE IF NOT EXISTS kr_shop CHARACTER SET euckr"));
        root.exec(
            QStringLiteral("CREATE OR REPLACE TABLE kr_shop.names (id INT PRIMARY KEY, name VARCHAR(40)) "
                           "CHARACTER SET euckr"));
        root.exec(
            QStringLiteral("CREATE OR REPLACE TABLE kr_shop.notes (id INT PRIMARY KEY, note VARCHAR(80)) "
                           "CHARACTER SET utf8mb4"));
        root.exec(QStringLiteral("CREATE OR REPLACE USER '%1'@'%' IDENTIFIED BY '%2'").arg(kUser, kPassword));
        root.exec(QStringLiteral("GRANT ALL ON kr_shop.* TO '%1'@'%'").arg(kUser));
    }
    // Each test starts with empty tables, euckr sessions and strict mode. The settings are global,
    // so a change made in one test reaches every session started later until it is reset.
    void SetUp() override {
        root.exec(QStringLiteral("DELETE FROM kr_shop.names"));
        root.exec(QStringLiteral("DELETE FROM kr_shop.notes"));
        setInitConnect(QStringLiteral("SET NAMES euckr"));
        setSqlMode(kStrict);
    }
    // Restores the global settings so that later tests on the same server don't inherit a changed
    // init_connect or sql_mode.
    void TearDown() override {
        setInitConnect(QStringLiteral("SET NAMES euckr"));
        root.exec(QStringLiteral("SET GLOBAL sql_mode = DEFAULT"));
    }

    // Both apply to the sessions that start afterwards.
    void setInitConnect(const QString& sql) {
        // The statement is pasted between single quotes unescaped, so it must contain no single
        // quote.
        root.exec(QStringLiteral("SET GLOBAL init_connect = '%1'").arg(sql));
    }
    void setSqlMode(const QString& mode) {
        root.exec(QStringLiteral("SET GLOBAL sql_mode = '%1'").arg(mode));
    }

    // Connects as the ordinary account to kr_shop. charset goes to sCharSet as the set the program
    // asks for.
    bool connect(cMySQL& c, const QString& charset = QString()) {
        return c.real_connect({.host = kHost,
                               .user = kUser,
                               .passwd = kPassword,
                               .db = QStringLiteral("kr_shop"),
                               .sCharSet = charset});
    }
    // Reads through root rather than the session under test, so the stored bytes are seen apart
    // from how that session decodes.
    QString storedHex(int id) {
        return root.scalar(QStringLiteral("SELECT HEX(name) FROM kr_shop.names WHERE id = %1").arg(id));
    }
    // Collects the first field of every row. A null recordset, from a failed or changing
    // statement, gives an empty list.
    QStringList column(cMySQL& c, const QString& sql) {
        QStringList values;
        auto rs = c.query(sql);
        for (; rs && !rs->Eof(); rs->MoveNext())
            values.append(rs->Fields(0).Value());
        return values;
    }

    support::TestDb root{kHost};
    support::ScriptedUi ui;
    support::TempProgramFolder folder;
};

TEST_F(ServerCharset, KoreanTextCrossesInTheCharacterSetTheSessionUses) {
    struct Case {
        QString sqlMode;
        QString requested;  // what the program asks for; a 10.x server gets no "set names"
    };
    // Four runs cover each sql_mode with and without an explicit euckr request, and the session
    // must report euckr in all of them.
    for (const Case& k : {Case{kStrict, QString()}, Case{kStrict, QStringLiteral("euckr")},
                          Case{kNonStrict, QString()}, Case{kNonStrict, QStringLiteral("euckr")}}) {
        SCOPED_TRACE(("sql_mode '" + k.sqlMode + "', requested '" + k.requested + "'").toStdString());
        root.exec(QStringLiteral("DELETE FROM kr_shop.names"));
        // Row 2 is written by root, so reading it back checks the decoding of text this session
        // did not send.
        root.exec(QStringLiteral("INSERT INTO kr_shop.names VALUES (2, '똠 펲')"));
        setSqlMode(k.sqlMode);
        cMySQL c;
        ASSERT_TRUE(connect(c, k.requested));
        EXPECT_EQ(QString::fromLatin1(c.characterSetName()), QStringLiteral("euckr"));

        // realEscape works in the session's set. The stored hex then shows the text arrived as
        // euckr bytes.
        c.query(QStringLiteral("INSERT INTO names VALUES (1, '%1')").arg(c.realEscape(kKorean)));
        EXPECT_FALSE(c.lastQueryFailed());
        EXPECT_EQ(c.affected_rows(), 1);
        EXPECT_EQ(storedHex(1), kKoreanEuckr);

        EXPECT_EQ(column(c, QStringLiteral("SELECT name FROM names ORDER BY id")),
                  (QStringList{kKorean, QStringLiteral("똠 펲")}));
        // The Korean literal sits in the statement text itself, so the WHERE match finds row 2
        // only if statements are encoded in the session's set.
        EXPECT_EQ(column(c, QStringLiteral("SELECT id FROM names WHERE name = '똠 펲'")),
                  QStringList{QStringLiteral("2")});
        c.query(QStringLiteral("UPDATE names SET name = '펲똠' WHERE id = 2"));
        EXPECT_EQ(c.affected_rows(), 1);
        // The expected hex comes from the program's own euckr encoder, so it checks that UPDATE
        // statements are sent in that encoding.
        EXPECT_EQ(
            storedHex(2),
            QString::fromLatin1(platform::EncodeCharset(QStringLiteral("펲똠"), "euckr").toHex().toUpper()));
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('\n')).toStdString();
        // Cleared per case, so a box from one case fails only that case.
        ui.boxes.clear();
    }
}

// The connection is killed; the next statement reconnects, and the new session may have been
// given another character set than the old one.
TEST_F(ServerCharset, AReconnectAsksTheServerAgain) {
    struct Case {
        QString before, after;
        QString charsetAfter;
    };
    // In the third case the new session is expected to report utf8mb4. Row 2 must still hold the
    // same euckr bytes, because the column itself is euckr.
    for (const Case& k :
         {Case{QStringLiteral("SET NAMES euckr"), QStringLiteral("SET NAMES euckr"), QStringLiteral("euckr")},
          Case{QString(), QStringLiteral("SET NAMES euckr"), QStringLiteral("euckr")},
          Case{QStringLiteral("SET NAMES euckr"), QString(), QStringLiteral("utf8mb4")}}) {
        SCOPED_TRACE(("init_connect '" + k.before + "', then '" + k.after + "'").toStdString());
        root.exec(QStringLiteral("DELETE FROM kr_shop.names"));
        setInitConnect(k.before);
        cMySQL c;
        ASSERT_TRUE(connect(c, QStringLiteral("euckr")));
        // kKorean is pasted unescaped; it holds no quote or backslash.
        c.query(QStringLiteral("INSERT INTO names VALUES (1, '%1')").arg(kKorean));
        EXPECT_EQ(storedHex(1), kKoreanEuckr);

        // Changed before the kill, so only the reconnected session sees the new init_connect.
        setInitConnect(k.after);
        const long old = c.thread_id();
        // Killing the session from root makes c's next statement find its connection lost. That
        // statement must reconnect and then succeed with no box.
        root.exec(QStringLiteral("KILL CONNECTION %1").arg(old));
        c.query(QStringLiteral("INSERT INTO names VALUES (2, '%1')").arg(kKorean));
        EXPECT_FALSE(c.lastQueryFailed());
        EXPECT_EQ(c.affected_rows(), 1);
        EXPECT_NE(c.thread_id(), old) << "a new connection";
        EXPECT_EQ(QString::fromLatin1(c.characterSetName()), k.charsetAfter);
        EXPECT_EQ(storedHex(2), kKoreanEuckr);
        EXPECT_EQ(column(c, QStringLiteral("SELECT name FROM names ORDER BY id")),
                  (QStringList{kKorean, kKorean}));
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('\n')).toStdString();
        ui.boxes.clear();
    }
}

// New sessions of one account started within a second take the character sets the server told
// the first of them (start-up makes three such in-house connections in a row); another account,
// or a session after that second, asks again. Whether a session asked shows in its own count of
// SELECT statements.
TEST_F(ServerCharset, NewSessionsOfOneAccountAskOnceWithinASecond) {
    // The same account as connect(), but with takeRecentCharsets set, so a session may reuse the
    // character sets learned by a recent session of this account instead of asking.
    const auto connectTakingRecent = [&](cMySQL& c) {
        return c.real_connect({.host = kHost,
                               .user = kUser,
                               .passwd = kPassword,
                               .db = QStringLiteral("kr_shop"),
                               .takeRecentCharsets = true});
    };
    const auto selectsRun = [&](cMySQL& c) {
        auto rs = c.query(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_select'"));
        // Gives -1 when the status row is missing, so a failed read never equals a real count.
        return rs && !rs->Eof() ? rs->Fields(1).Value().toInt() : -1;
    };
    cMySQL first;
    ASSERT_TRUE(connectTakingRecent(first));
    // first had to ask the server, so its count is the baseline for a session that asked.
    const int asked = selectsRun(first);
    cMySQL second, third, own;
    ASSERT_TRUE(connectTakingRecent(second));
    ASSERT_TRUE(connectTakingRecent(third));
    // own does not set takeRecentCharsets, so it asks, and its count must equal first's.
    ASSERT_TRUE(connect(own));  // one that doesn't allow it asks
    EXPECT_EQ(selectsRun(own), asked);
    // A session that reused the answer ran one SELECT fewer than one that asked.
    EXPECT_EQ(selectsRun(second), asked - 1) << "the second session asked again";
    EXPECT_EQ(selectsRun(third), asked - 1) << "the third session asked again";
    for (cMySQL* c : {&first, &second, &third}) {
        EXPECT_EQ(QString::fromLatin1(c->characterSetName()), QStringLiteral("euckr"));
        EXPECT_EQ(column(*c, QStringLiteral("SELECT '%1'").arg(kKorean)), QStringList{kKorean});
    }

    // A reconnect asks, even within the second: the server may put the new session otherwise.
    setInitConnect(QString());
    const long old = second.thread_id();
    root.exec(QStringLiteral("KILL CONNECTION %1").arg(old));
    EXPECT_EQ(column(second, QStringLiteral("SELECT '%1'").arg(kKorean)), QStringList{kKorean});
    EXPECT_NE(second.thread_id(), old);
    // The reconnected session reports utf8mb4, not the remembered euckr, which shows it asked the
    // server instead of reusing.
    EXPECT_EQ(QString::fromLatin1(second.characterSetName()), QStringLiteral("utf8mb4"));

    // root is not put in euckr by the server (init_connect skips accounts with SUPER).
    cMySQL other;
    // root is a different account, so kr_clerk's remembered euckr is not applied, even with
    // takeRecentCharsets set.
    ASSERT_TRUE(other.real_connect({.host = kHost,
                                    .user = QStringLiteral("root"),
                                    .passwd = support::TestDb::rootPassword(),
                                    .db = QStringLiteral("kr_shop"),
                                    .takeRecentCharsets = true}));
    EXPECT_EQ(QString::fromLatin1(other.characterSetName()), QStringLiteral("utf8mb4"));

    // After the second the server is asked again, and what it says now counts.
    setInitConnect(QStringLiteral("SET NAMES gbk"));
    // 1100 ms is past the one-second window, so the remembered answer has expired.
    QThread::msleep(1100);
    cMySQL later;
    ASSERT_TRUE(connectTakingRecent(later));
    // later asked, so its count equals first's, and it reports gbk from the new init_connect.
    EXPECT_EQ(selectsRun(later), asked);
    EXPECT_EQ(QString::fromLatin1(later.characterSetName()), QStringLiteral("gbk"));
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('\n')).toStdString();
}

// Each result is decoded in its own session's character set for results (which may differ from the
// one statements are sent in), however the sessions' reads are interleaved.
TEST_F(ServerCharset, RowsOfSessionsInDifferentCharacterSetsStayRight) {
    root.exec(QStringLiteral("INSERT INTO kr_shop.names VALUES (1, '가나다 한글'), (2, '똠 펲')"));
    struct Session {
        QString initConnect;
        QString client, results;
    };
    // The third kind sends statements in euckr but gets rows in utf8mb4. Decoding its rows by
    // characterSetName alone would misread them.
    const Session kinds[] = {
        {QStringLiteral("SET NAMES euckr"), QStringLiteral("euckr"), QStringLiteral("euckr")},
        {QString(), QStringLiteral("utf8mb4"), QStringLiteral("utf8mb4")},
        {QStringLiteral("SET NAMES euckr, character_set_results = utf8mb4"), QStringLiteral("euckr"),
         QStringLiteral("utf8mb4")},
    };
    std::vector<std::unique_ptr<cMySQL>> sessions;
    for (const Session& k : kinds) {
        setInitConnect(k.initConnect);
        sessions.push_back(std::make_unique<cMySQL>());
        // All sessions are opened first, each under its own init_connect, so they are alive
        // together while their reads interleave below.
        ASSERT_TRUE(connect(*sessions.back()));
        ASSERT_EQ(QString::fromLatin1(sessions.back()->characterSetName()), k.client);
    }
    const QStringList names{kKorean, QStringLiteral("똠 펲")};
    const QString sql = QStringLiteral("SELECT name FROM names ORDER BY id");
    // Two rounds read each session in turn, through queryRows and through query. Decoding state
    // left behind by one session's read would show up in the next.
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < sessions.size(); ++i) {
            SCOPED_TRACE(
                ("session with " + kinds[i].initConnect + ", round " + QString::number(round)).toStdString());
            QStringList streamed;
            // queryRows returns the number of rows it handed over, 2 here.
            EXPECT_EQ(sessions[i]->queryRows(sql, [&](const db::RowView& v) { streamed << v[0].toString(); }),
                      2);
            EXPECT_EQ(streamed, names);
            EXPECT_EQ(column(*sessions[i], sql), names);
        }
    }
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('\n')).toStdString();
}

// In GBK a character's second byte can be a backslash: escaping the encoded bytes by other rules
// doubles it, and the doubled one then escapes whatever follows.
TEST_F(ServerCharset, EscapingCannotSplitACharacterOfTheSessionsSet) {
    QString backslashed;
    // Scans a range of Han characters for the first one whose GBK form is two bytes ending in a
    // backslash byte. The result depends only on the program's encoder, not on the server.
    for (char16_t u = 0x4E00; u < 0x9FA5 && backslashed.isEmpty(); ++u) {
        const QByteArray b = platform::EncodeCharset(QString(QChar(u)), "gbk");
        if (b.size() == 2 && b[1] == '\\')
            backslashed = QString(QChar(u));
    }
    ASSERT_FALSE(backslashed.isEmpty());
    setInitConnect(QStringLiteral("SET NAMES gbk"));
    // The character is put before a quote, before a backslash-quote and an OR clause, and at the
    // end after quotes and a lone backslash. Each text must land in the column unchanged.
    const QStringList texts{backslashed, backslashed + QStringLiteral("'"),
                            backslashed + QStringLiteral("\\' OR '1'='1"),
                            QStringLiteral("it's \"x\" \\ ") + backslashed};
    // The backslash has different meanings in the two modes, and realEscape must give text the
    // server reads back as the original in both.
    for (const QString& mode : {kStrict, QStringLiteral("NO_BACKSLASH_ESCAPES")}) {
        SCOPED_TRACE(mode.toStdString());
        root.exec(QStringLiteral("DELETE FROM kr_shop.notes"));
        setSqlMode(mode);
        cMySQL c;
        ASSERT_TRUE(connect(c));
        ASSERT_EQ(QString::fromLatin1(c.characterSetName()), QStringLiteral("gbk"));
        for (int i = 0; i < texts.size(); ++i) {
            c.query(QStringLiteral("INSERT INTO notes VALUES (%1, '%2')").arg(i).arg(c.realEscape(texts[i])));
            EXPECT_EQ(c.affected_rows(), 1) << i;
            // notes is utf8mb4, so the server converts from gbk. The check through root compares
            // characters, not bytes.
            EXPECT_EQ(root.scalar(QStringLiteral("SELECT note FROM kr_shop.notes WHERE id = %1").arg(i)),
                      texts[i]);
        }
        // A count equal to the number of texts shows that each INSERT added exactly one row.
        EXPECT_EQ(root.scalar(QStringLiteral("SELECT COUNT(*) FROM kr_shop.notes")),
                  QString::number(texts.size()));
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('\n')).toStdString();
        ui.boxes.clear();
    }
}

}  // namespace
