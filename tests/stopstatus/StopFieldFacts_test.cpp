// The stop texts' limits: what the list's own result tells of its columns gives the same answers
// as the column definitions, and is taken without a look-up only where it names the column's own
// character set. Against the server that sets every ordinary session's character set itself.
#include "stopstatus/StopFieldFacts.h"

#include "db/cMySQL.h"
#include "support/QtTestPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

namespace {

const QString kHost = QStringLiteral(VELTORIN_TEST_EUCKR_HOST);
const QString kUser = QStringLiteral("kr_facts");  // an ordinary account: init_connect runs for it
const QString kPassword = QStringLiteral("facts#1");

class StopFieldFactsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        support::TestDb root(kHost);
        root.exec(QStringLiteral("CREATE DATABASE IF NOT EXISTS kr_facts CHARACTER SET euckr"));
        root.exec(QStringLiteral("CREATE OR REPLACE USER '%1'@'%' IDENTIFIED BY '%2'").arg(kUser, kPassword));
        root.exec(QStringLiteral("GRANT ALL ON kr_facts.* TO '%1'@'%'").arg(kUser));
    }
    void TearDown() override { root.exec(QStringLiteral("SET GLOBAL init_connect = 'SET NAMES euckr'")); }

    void connect(db::cMySQL& c) {
        ASSERT_TRUE(c.real_connect(
            {.host = kHost, .user = kUser, .passwd = kPassword, .db = QStringLiteral("kr_facts")}));
    }
    int selectsRun(db::cMySQL& c) {
        auto rs = c.query(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_select'"));
        return rs && !rs->Eof() ? rs->Fields(1).Value().toInt() : -1;
    }
    // The column's definition, as the look-up reads it.
    stopstatus::StopFieldFacts defined(const QString& column) {
        const auto row =
            root.rows(QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH, CHARACTER_SET_NAME FROM "
                                     "information_schema.COLUMNS WHERE TABLE_SCHEMA = 'kr_facts' "
                                     "AND TABLE_NAME = 'app_priv' AND COLUMN_NAME = '%1'")
                          .arg(column));
        return {row.at(0).at(0).toInt(), row.at(0).at(1).toLatin1()};
    }

    support::TestDb root{kHost};
    support::ScriptedUi ui;
    support::TempProgramFolder folder;
};

TEST_F(StopFieldFactsTest, ListsOwnResultGivesTheSameLimitsAsTheColumnDefinitions) {
    const QString tables[] = {
        QStringLiteral(
            "stopname VARCHAR(40) CHARACTER SET euckr, stop_reason VARCHAR(120) CHARACTER SET utf8mb4"),
        QStringLiteral("stopname CHAR(10) CHARACTER SET latin1, stop_reason TEXT CHARACTER SET euckr"),
        QStringLiteral("stopname VARCHAR(7) CHARACTER SET utf8mb4, stop_reason TINYTEXT CHARACTER SET ucs2"),
    };
    struct Session {
        QString initConnect;
        bool unconverted;  // results come in each column's own character set
    };
    const Session sessions[] = {
        {QStringLiteral("SET NAMES euckr"), false},
        {QString(), false},
        {QStringLiteral("SET NAMES euckr, character_set_results = NULL"), true},
    };
    for (const QString& table : tables) {
        root.exec(QStringLiteral("CREATE OR REPLACE TABLE kr_facts.app_priv (id INT, %1)").arg(table));
        root.exec(QStringLiteral("INSERT INTO kr_facts.app_priv VALUES (1, 'a', 'b')"));
        for (const Session& s : sessions) {
            SCOPED_TRACE((table + QStringLiteral(" / init_connect '") + s.initConnect + u'\'').toStdString());
            root.exec(QStringLiteral("SET GLOBAL init_connect = '%1'").arg(s.initConnect));
            db::cMySQL c;
            connect(c);
            // As F5 reads them: rows streamed, the columns plain.
            EXPECT_EQ(c.queryRows(QStringLiteral("SELECT p.id, p.stopname, p.stop_reason FROM app_priv p"),
                                  [](const db::RowView&) {}),
                      1);
            const int before = selectsRun(c);
            for (const QString& column : {QStringLiteral("stopname"), QStringLiteral("stop_reason")}) {
                SCOPED_TRACE(column.toStdString());
                const std::optional<stopstatus::StopFieldFacts> facts =
                    stopstatus::StopFieldFactsFor(c, column);
                ASSERT_TRUE(facts.has_value());
                const stopstatus::StopFieldFacts expected = defined(column);
                EXPECT_EQ(facts->maxChars, expected.maxChars);
                EXPECT_EQ(facts->charset, expected.charset);
            }
            // The look-up is one SELECT; the count's own statement is not one.
            EXPECT_EQ(selectsRun(c) - before, s.unconverted ? 0 : 1);
        }
    }
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(u'|').toStdString();
}

}  // namespace
