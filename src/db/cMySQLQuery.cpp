// Sending a statement: one attempt, the retry rules around it (a lost connection, a deadlock of
// the built-in batch account), a wait the user cancelled, and the error box of a failure.
#include "db/cMySQL.h"

#include "BuiltIn.h"
#include "db/cMySQLPrivate.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/ServerWait.h"
#include "platform/UiService.h"

#include <mysql.h>

namespace db {

using detail::AttemptScope;
using detail::isRead;
using detail::kCrLf;

namespace {

constexpr unsigned kServerGone = 2006;
constexpr unsigned kServerLost = 2013;
constexpr unsigned kDeadlock = 1213;
constexpr int kMaxDeadlockRetries = 5;

// When a failed statement is sent again, per call of query: once over a new connection after the
// connection was lost, and up to five times after a deadlock of the built-in batch account, which
// waits half a second first.
class RetryRules {
public:
    enum class Step { GiveUp, Reconnect, WaitAndReconnect };

    explicit RetryRules(bool batchAccount) : batchAccount_(batchAccount) {}

    Step after(long error) {
        if ((error == kServerGone || error == kServerLost) && !reconnected_) {
            reconnected_ = true;
            return Step::Reconnect;
        }
        if (batchAccount_ && error == kDeadlock && deadlockRetries_ < kMaxDeadlockRetries) {
            ++deadlockRetries_;
            return Step::WaitAndReconnect;
        }
        return Step::GiveUp;
    }

private:
    bool batchAccount_;
    bool reconnected_ = false;
    int deadlockRetries_ = 0;
};

}  // namespace

std::unique_ptr<Recordset> cMySQL::send(const QString& sql) {
    const QByteArray q = encode(sql);
    if (mysql_real_query(mysql_, q.constData(), static_cast<unsigned long>(q.size())) != 0)
        raise("query");
    MYSQL_RES* result = mysql_store_result(mysql_);
    if (!result) {
        // No result set although the statement has columns: reading it failed.
        if (mysql_field_count(mysql_) != 0)
            raise("query");
        return nullptr;
    }
    noteResultColumns(result);
    return takeResult(result);
}

void cMySQL::reportFailure(const platform::AppError& e, const QString& sql, bool Silent) {
    if (Silent || platform::WaitCancelled())
        return;
    platform::ui().msgBox(QStringLiteral("Error %1 (%2) in procedure query of Module cMySQL")
                                  .arg(e.number())
                                  .arg(e.description()) +
                              kCrLf + kCrLf + sql,
                          platform::kOkOnly, QString());
}

bool cMySQL::withRetries(const QString& sql, bool Silent, const std::function<void()>& attempt,
                         const std::function<bool()>& retryable) {
    RetryRules rules(user_ == QLatin1String(builtin::kDeadlockAccount));
    lastQueryCancelled_ = false;
    bool resend = false;
    for (;;) {
        lastQueryFailed_ = false;
        // Each attempt (a resend with its reconnect too) has one limit for its whole wait.
        AttemptScope limit(readWriteTimeout_, false);
        try {
            if (resend && !reconnect()) {  // a failed reconnect has been reported by real_connect
                lastQueryFailed_ = true;
                lastQueryCancelled_ = platform::WaitCancelled();
                return false;
            }
            attempt();
            return true;
        } catch (const std::exception& ex) {
            const platform::AppError e = platform::AppError::from(ex);
            if (platform::WaitCancelled()) {
                // Abandoned by the user: as a lost connection, closed here and opened again by the
                // next statement; no message, no resend.
                lastQueryFailed_ = true;
                lastQueryCancelled_ = true;
                resetConnection();
                return false;
            }
            const RetryRules::Step step = retryable() ? rules.after(e.number()) : RetryRules::Step::GiveUp;
            if (step == RetryRules::Step::GiveUp) {
                lastQueryFailed_ = true;
                reportFailure(e, sql, Silent);
                return false;
            }
            if (step == RetryRules::Step::WaitAndReconnect)
                platform::Sleep(500);
            resend = true;
        }
    }
}

std::unique_ptr<Recordset> cMySQL::query(const QString& sql, bool Silent) {
    std::unique_ptr<Recordset> rs;
    platform::RunServerWait({.server = host_, .cancellable = isRead(sql), .uiStep = {}}, [&] {
        withRetries(
            sql, Silent, [&] { rs = send(sql); }, [] { return true; });
    });
    return rs;
}

std::unique_ptr<Recordset> cMySQL::queryQuietly(const QString& sql) {
    // reconnect() connects with the stored flag (and stores it again): set for this call only.
    struct Quiet {
        bool& flag;
        const bool before;
        ~Quiet() { flag = before; }
    } quiet{noErrMsg_, noErrMsg_};
    noErrMsg_ = true;
    return query(sql, true);
}

std::unique_ptr<Recordset> cMySQL::real_query(const QString& query, long Length) {
    QByteArray q = encode(query);
    if (Length >= 0 && Length < q.size())
        q.truncate(Length);
    busy_ = true;
    const int rc = mysql_real_query(mysql_, q.constData(), static_cast<unsigned long>(q.size()));
    busy_ = false;
    if (rc != 0)
        raise("real_query");
    MYSQL_RES* result = mysql_store_result(mysql_);
    if (!result) {
        if (mysql_field_count(mysql_) != 0)
            raise("real_query");
        return nullptr;
    }
    return takeResult(result);
}

}  // namespace db
