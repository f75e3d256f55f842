// The session with a read replica, against a real primary and replica (GTID replication) that the
// fixture starts: where reads and writes go, the wait for a write before the next read, and the
// replica that fails in its several ways, each read then served by the licensing server.
#include "db/modMySQL_Func.h"

#include "DbTestSupport.h"
#include "db/SqlLog.h"
#include "db/cMySQL.h"
#include "platform/AppInfo.h"
#include "platform/Settings.h"
#include "support/ReplicaLog.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"
#include "support/TestDb.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

using namespace dbtest;

namespace {

const QString kPrimary = QStringLiteral(VELTORIN_TEST_PRIMARY_HOST);
const QString kReplica = QStringLiteral(VELTORIN_TEST_REPLICA_HOST);
const QString kConfig = QStringLiteral("Config");

void setSetting(const char* key, const QString& value) {
    platform::SaveSetting(platform::AppInfo::title(), kConfig, QString::fromLatin1(key), value);
}
void dropSetting(const char* key) {
    platform::DeleteSetting(platform::AppInfo::title(), kConfig, QString::fromLatin1(key));
}

bool runReplicaCtl(const QStringList& arguments) {
    QProcess ctl;
    ctl.setProcessChannelMode(QProcess::MergedChannels);
    ctl.start(QStringLiteral(VELTORIN_SOURCE_DIR "/scripts/lib/mariadb-replica-ctl"), arguments);
    const bool ok =
        ctl.waitForFinished(180000) && ctl.exitStatus() == QProcess::NormalExit && ctl.exitCode() == 0;
    if (!ok)
        ADD_FAILURE() << "mariadb-replica-ctl failed:\n" << ctl.readAll().toStdString();
    return ok;
}

long long replicaPid() {
    QFile f(QStringLiteral(VELTORIN_TEST_REPLICA_DIR "/mariadbd.pid"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
}

const QString kName = QStringLiteral("SELECT app_name FROM app WHERE app_id = 1");

class Replica : public ::testing::Test {
protected:
    void SetUp() override {
        dropSetting("ReplicaWaitMs");
        dropSetting("ServerWaitTime");
        // Whatever a test before did to the replica, it runs and replicates again.
        if (replicaPid() > 0)
            ::kill(static_cast<pid_t>(replicaPid()), SIGCONT);
        support::TestDb probe(kReplica);
        if (probe.handle() && probe.scalar(QStringLiteral("SELECT 1")) == QLatin1String("1")) {
            probe.exec(QStringLiteral("STOP SLAVE"));
            probe.exec(QStringLiteral("CHANGE MASTER TO MASTER_DELAY = 0"));
            probe.exec(QStringLiteral("START SLAVE"));
        }
        support::TestDb primary(kPrimary);
        primary.exec(QStringLiteral("DELETE FROM app_admin.app"));
        primary.exec(QStringLiteral("INSERT INTO app_admin.app VALUES (1, 'before'), (2, 'stock')"));
        waitForReplica();
        support::logStatements(kPrimary);
        support::logStatements(kReplica);
    }
    void TearDown() override {
        dropSetting("ReplicaWaitMs");
        dropSetting("ServerWaitTime");
    }
    // The replica replicates (both threads: its I/O thread connects a moment after START SLAVE) and
    // has applied all the primary has.
    static void waitForReplica() {
        support::waitUntilReplicating(kReplica);
        support::TestDb replica(kReplica);
        support::TestDb primary(kPrimary);
        const QString pos = primary.scalar(QStringLiteral("SELECT @@gtid_binlog_pos"));
        ASSERT_EQ(replica.scalar(QStringLiteral("SELECT MASTER_GTID_WAIT('%1', 30)").arg(pos)),
                  QStringLiteral("0"));
    }
    void init() {
        const Account a = OtherAccount();
        ASSERT_TRUE(db::DBInit(kPrimary, a.user, a.password, QStringLiteral("app_admin"), kReplica, 0,
                               QStringLiteral("euckr")));
        ASSERT_EQ(db::DBReadIndex(), 1);
    }
    // F5's way of reading: every row through the row helper.
    QStringList listNames() {
        QStringList names;
        const long n = db::DBReadRows(
            QStringLiteral("SELECT app_name FROM app ORDER BY app_id"),
            [&](const db::RowView& row) { names.append(row[0].toString()); }, [&] { names.clear(); });
        EXPECT_EQ(n, names.size());
        return names;
    }
    QString nameNow() {
        std::unique_ptr<db::Recordset> rs;
        if (db::DBOpenRecordset(rs, kName) != 1 || !rs)
            return QStringLiteral("<failed>");
        const QString v = rs->Fields(0).Value();
        db::CloseRecordset(rs);
        return v;
    }
    void rename(const QString& name) {
        ASSERT_EQ(db::DBExecute(QStringLiteral("UPDATE app SET app_name = '%1' WHERE app_id = 1").arg(name)),
                  1);
    }
    // The slow log's notes of reads that went to the licensing server, decoded (ASCII only).
    static QStringList fallbackNotes() {
        QFile f(db::sqlLog().slowPath);
        QStringList notes;
        if (!f.open(QIODevice::ReadOnly))
            return notes;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QByteArray hex = line.trimmed();
            QString text;
            for (qsizetype i = 0; i + 4 <= hex.size(); i += 4) {
                const QByteArray code = hex.mid(i + 2, 2) + hex.mid(i, 2);  // the pairs swapped back
                const QByteArray ascii = code.startsWith("000") ? code.right(1) : code.left(2);
                text += QChar(ascii.toUInt(nullptr, 16));
            }
            if (text.contains(QStringLiteral("/* read on")))
                notes.append(text);
        }
        return notes;
    }

    support::ScriptedUi ui;
    support::TempProgramFolder folder;
};

TEST_F(Replica, ListAndTrendReadOnTheReplicaAndTheEditWritesOnThePrimary) {
    init();
    EXPECT_EQ(listNames(), (QStringList{QStringLiteral("before"), QStringLiteral("stock")}));
    EXPECT_EQ(nameNow(), QStringLiteral("before"));
    EXPECT_EQ(support::statementsSeen(kReplica, QStringLiteral("FROM app ORDER BY")), 1);
    EXPECT_EQ(support::statementsSeen(kReplica, QStringLiteral("FROM app WHERE")), 1);
    EXPECT_EQ(support::statementsSeen(kPrimary, QStringLiteral("FROM app")), 0) << "no read on the licensing server";
    EXPECT_EQ(support::statementsSeen(kReplica, QStringLiteral("MASTER_GTID_WAIT")), 0) << "no write: no wait";

    rename(QStringLiteral("after"));
    EXPECT_EQ(support::statementsSeen(kPrimary, QStringLiteral("UPDATE app SET")), 1);
    EXPECT_EQ(support::statementsSeen(kReplica, QStringLiteral("UPDATE app SET")), 0);
    // Right after it the replica may not have it yet: the read waits for it there.
    EXPECT_EQ(listNames().value(0), QStringLiteral("after"));
    EXPECT_EQ(support::statementsSeen(kReplica, QStringLiteral("MASTER_GTID_WAIT")), 1);
    EXPECT_EQ(support::statementsSeen(kPrimary, QStringLiteral("FROM app")), 0);
    // Seen applied once: the reads after it wait no more.
    EXPECT_EQ(nameNow(), QStringLiteral("after"));
    EXPECT_EQ(support::statementsSeen(kReplica, QStringLiteral("MASTER_GTID_WAIT")), 1);
    EXPECT_EQ(db::DBReadNote(), QString());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Replica, AReadAfterAnEditShowsItWhileTheReplicaLags) {
    // A replica that applies a second late: the wait covers it, the read stays on the replica.
    {
        support::TestDb r(kReplica);
        r.exec(QStringLiteral("STOP SLAVE"));
        r.exec(QStringLiteral("CHANGE MASTER TO MASTER_DELAY = 1"));
        r.exec(QStringLiteral("START SLAVE"));
    }
    waitForReplica();
    init();
    rename(QStringLiteral("waited"));
    EXPECT_EQ(listNames().value(0), QStringLiteral("waited"));
    EXPECT_EQ(support::statementsSeen(kReplica, QStringLiteral("FROM app ORDER BY")), 1);
    EXPECT_EQ(support::statementsSeen(kPrimary, QStringLiteral("FROM app ORDER BY")), 0);
    EXPECT_EQ(db::DBReadNote(), QString());

    // A bound shorter than the lag: the read goes to the licensing server, and says why.
    setSetting("ReplicaWaitMs", QStringLiteral("200"));
    init();
    rename(QStringLiteral("fell back"));
    EXPECT_EQ(listNames().value(0), QStringLiteral("fell back"));
    EXPECT_EQ(support::statementsSeen(kPrimary, QStringLiteral("FROM app ORDER BY")), 1);
    EXPECT_TRUE(db::DBReadNote().contains(kReplica));
    const QStringList slow = fallbackNotes();
    ASSERT_EQ(slow.size(), 1);
    EXPECT_TRUE(slow[0].contains(QStringLiteral("replica behind the last write"))) << slow[0].toStdString();
    EXPECT_TRUE(slow[0].contains(QStringLiteral("gave -1"))) << slow[0].toStdString();
    // The trend after that F5 goes to the licensing server at once; the next F5 tries the replica.
    EXPECT_EQ(nameNow(), QStringLiteral("fell back"));
    EXPECT_EQ(support::statementsSeen(kReplica, QStringLiteral("MASTER_GTID_WAIT")), 2);
    waitForReplica();
    EXPECT_EQ(listNames().value(0), QStringLiteral("fell back"));
    EXPECT_EQ(support::statementsSeen(kReplica, QStringLiteral("FROM app ORDER BY")), 2);
    EXPECT_EQ(db::DBReadNote(), QString()) << "the replica serves again";
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Replica, AReplicaThatRefusesTheConnectionFromTheStartShowsNoBox) {
    const Account a = OtherAccount();
    const QString nobody = QStringLiteral("127.0.0.8");  // nothing listens there
    ASSERT_TRUE(db::DBInit(kPrimary, a.user, a.password, QStringLiteral("app_admin"), nobody, 0,
                           QStringLiteral("euckr")))
        << "the session stands on the licensing server";
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(listNames(), (QStringList{QStringLiteral("before"), QStringLiteral("stock")}));
    EXPECT_EQ(nameNow(), QStringLiteral("before"));
    EXPECT_EQ(support::statementsSeen(kPrimary, QStringLiteral("FROM app")), 2);
    EXPECT_EQ(db::DBReadNote(),
              QStringLiteral("읽기 서버 127.0.0.8 대신 인증서버에서 읽었습니다 (응답 없음)"));
    const QStringList notes = fallbackNotes();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].contains(
        QStringLiteral("/* read on %1 instead of replica 127.0.0.8: replica unreachable").arg(kPrimary)))
        << notes[0].toStdString();
    EXPECT_TRUE(ui.boxes.empty());
}

// A replica that can't serve: the reads go to the licensing server, with the note and the log's
// record, no box, and the next F5 finds the replica again once it is back.
struct Failure {
    const char* name;
    std::function<void()> breakIt;
    std::function<void()> mendIt;
    const char* logged;
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

class ReplicaFails : public Replica, public ::testing::WithParamInterface<Failure> {};

TEST_P(ReplicaFails, ReadsGoToThePrimaryWithANoteAndNoBox) {
    setSetting("ServerWaitTime", QStringLiteral("1"));
    init();
    EXPECT_EQ(listNames().size(), 2);  // the replica's session exists before it fails
    rename(QStringLiteral("edited"));
    GetParam().breakIt();
    EXPECT_EQ(listNames().value(0), QStringLiteral("edited"));
    EXPECT_EQ(nameNow(), QStringLiteral("edited"));
    EXPECT_EQ(support::statementsSeen(kPrimary, QStringLiteral("FROM app")), 2);
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
    EXPECT_TRUE(db::DBReadNote().startsWith(QStringLiteral("읽기 서버 ") + kReplica))
        << db::DBReadNote().toStdString();
    const QStringList slow = fallbackNotes();
    ASSERT_EQ(slow.size(), 1) << "one F5, one record";
    EXPECT_TRUE(slow[0].contains(QLatin1String(GetParam().logged))) << slow[0].toStdString();

    GetParam().mendIt();
    support::logStatements(kReplica);
    waitForReplica();
    EXPECT_EQ(listNames().value(0), QStringLiteral("edited"));
    EXPECT_EQ(support::statementsSeen(kReplica, QStringLiteral("FROM app ORDER BY")), 1);
    EXPECT_EQ(db::DBReadNote(), QString());
    EXPECT_TRUE(ui.boxes.empty());
}

void replicaSql(const QString& sql) {
    support::TestDb r(kReplica);
    r.exec(sql);
}
void signalReplica(int signal) { ASSERT_EQ(::kill(static_cast<pid_t>(replicaPid()), signal), 0); }
void stopReplica() {
    runReplicaCtl({QStringLiteral("stop-replica"), QStringLiteral(VELTORIN_TEST_REPLICA_DIR)});
}
void startReplica() {
    runReplicaCtl({QStringLiteral("start-replica"), QStringLiteral(VELTORIN_TEST_REPLICA_DIR), kReplica,
                   QString::number(support::TestDb::port()), support::TestDb::rootPassword()});
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ReplicaFails,
    ::testing::Values(Failure{"ShutDown", stopReplica, startReplica, "replica unreachable"},
                      Failure{"Sigstopped", [] { signalReplica(SIGSTOP); }, [] { signalReplica(SIGCONT); },
                              "replica unreachable"},
                      Failure{"ReplicationStopped", [] { replicaSql(QStringLiteral("STOP SLAVE")); },
                              [] { replicaSql(QStringLiteral("START SLAVE")); }, "replica not replicating"},
                      Failure{"ApplierHeldBack", [] { replicaSql(QStringLiteral("STOP SLAVE SQL_THREAD")); },
                              [] { replicaSql(QStringLiteral("START SLAVE SQL_THREAD")); },
                              "replica not replicating"}),
    [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

}  // namespace
