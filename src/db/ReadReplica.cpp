#include "db/ReadReplica.h"

#include "db/Recordset.h"
#include "db/cMySQL.h"
#include "platform/AppInfo.h"
#include "platform/Settings.h"

#include <QRegularExpression>

namespace db {

namespace {

constexpr int kDefaultWaitMs = 2000;

// A GTID position as the server writes it: domain-server-sequence, comma separated.
bool plainPosition(const QString& position) {
    static const QRegularExpression shape(QStringLiteral("^\\d+-\\d+-\\d+(,\\s*\\d+-\\d+-\\d+)*$"));
    return shape.match(position).hasMatch();
}

QString failureOf(cMySQL& c) {
    return QStringLiteral("error %1: %2").arg(c.err_no()).arg(c.err_description());
}

}  // namespace

int ReplicaWaitMsSetting() {
    bool ok = false;
    const int ms = platform::GetSetting(platform::AppInfo::title(), QStringLiteral("Config"),
                                        QStringLiteral("ReplicaWaitMs"))
                       .trimmed()
                       .toInt(&ok);
    return ok && ms >= 0 ? ms : kDefaultWaitMs;
}

void ReadReplica::noteWrite(cMySQL& primary) {
    pending_ = true;
    position_.clear();
    // Read right after the write on its own connection: the position holds the write (and whatever
    // others wrote before it), which is all the next read needs to see.
    std::unique_ptr<Recordset> rs = primary.query(QStringLiteral("SELECT @@gtid_binlog_pos"), true);
    if (!primary.lastQueryFailed() && rs && !rs->Eof())
        position_ = rs->Fields(0).Value().trimmed();
}

bool ReadReplica::ready(cMySQL& replica, cMySQL& primary, bool& cancelled) {
    cancelled = false;
    if (pending_ && !plainPosition(position_)) {
        // Not had after the write: the server's position now holds the write too.
        noteWrite(primary);
        if (primary.lastQueryCancelled()) {
            cancelled = true;
            return false;
        }
        if (position_.isEmpty() || !plainPosition(position_)) {
            missed(Miss::NoPosition,
                   position_.isEmpty() ? QStringLiteral("the licensing server gave no @@gtid_binlog_pos")
                                       : QStringLiteral("unexpected @@gtid_binlog_pos '%1'").arg(position_));
            position_.clear();
            return false;
        }
    }
    // Whether the replica still applies what the licensing server logs (the status variable needs no
    // privilege, unlike SHOW SLAVE STATUS); after a write, the wait for its position, only while it
    // does. MASTER_GTID_WAIT: 0 applied, -1 not within the bound, NULL for a position it can't wait for.
    QString sql = QStringLiteral("SELECT VARIABLE_VALUE");
    if (pending_)
        sql += QStringLiteral(", IF(VARIABLE_VALUE = 'ON', MASTER_GTID_WAIT('%1', %2), NULL)")
                   .arg(position_, QString::number(waitMs_ / 1000.0, 'f', 3));
    sql += QStringLiteral(" FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'SLAVE_RUNNING'");
    std::unique_ptr<Recordset> rs = replica.query(sql, true);
    if (replica.lastQueryCancelled()) {
        cancelled = true;
        return false;
    }
    if (replica.lastQueryFailed()) {
        missed(Miss::Unreachable, failureOf(replica));
        return false;
    }
    if (!rs || rs->Eof() || rs->Fields(0).Value().compare(QLatin1String("ON"), Qt::CaseInsensitive) != 0) {
        missed(Miss::NotReplicating,
               QStringLiteral("Slave_running is %1")
                   .arg(rs && !rs->Eof() ? rs->Fields(0).Value() : QStringLiteral("absent")));
        return false;
    }
    if (pending_) {
        const QString waited = rs->Fields(1).Value();
        if (waited != QLatin1String("0")) {
            missed(Miss::Behind, QStringLiteral("MASTER_GTID_WAIT('%1', %2 ms) gave %3")
                                     .arg(position_)
                                     .arg(waitMs_)
                                     .arg(waited.isEmpty() ? QStringLiteral("NULL") : waited));
            return false;
        }
        // Applied: later reads see it without waiting (a replica never goes back).
        pending_ = false;
        position_.clear();
    }
    return true;
}

void ReadReplica::readFailed(cMySQL& replica) { missed(Miss::ReadFailed, failureOf(replica)); }

void ReadReplica::served() {
    miss_ = Miss::None;
    detail_.clear();
}

void ReadReplica::missed(Miss why, const QString& detail) {
    miss_ = why;
    detail_ = detail;
    skip_ = true;
}

QString ReadReplica::logNote(const QString& replicaHost, const QString& primaryHost) const {
    const char* why = "";
    switch (miss_) {
    case Miss::None: return QString();
    case Miss::Unreachable: why = "replica unreachable"; break;
    case Miss::NotReplicating: why = "replica not replicating"; break;
    case Miss::Behind: why = "replica behind the last write"; break;
    case Miss::NoPosition: why = "no GTID position of the last write"; break;
    case Miss::ReadFailed: why = "statement failed on the replica"; break;
    }
    QString detail = detail_;
    detail.replace(QLatin1String("*/"), QLatin1String("* /"));
    return QStringLiteral("/* read on %1 instead of replica %2: %3 (%4) */")
        .arg(primaryHost, replicaHost, QLatin1String(why), detail);
}

QString ReadReplica::windowNote(const QString& replicaHost) const {
    QString why;
    switch (miss_) {
    case Miss::None: return QString();
    case Miss::Unreachable: why = QStringLiteral("응답 없음"); break;
    case Miss::NotReplicating: why = QStringLiteral("복제 중지"); break;
    case Miss::Behind: why = QStringLiteral("저장한 변경이 아직 반영되지 않음"); break;
    case Miss::NoPosition: why = QStringLiteral("저장 위치를 알 수 없음"); break;
    case Miss::ReadFailed: why = QStringLiteral("읽기 실패"); break;
    }
    return QStringLiteral("읽기 서버 %1 대신 인증서버에서 읽었습니다 (%2)").arg(replicaHost, why);
}

}  // namespace db
