#include "stopstatus/LicensingStopListSource.h"

#include "stopstatus/StopFieldFacts.h"

#include "db/Recordset.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "util/VbConvert.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QDebug>
#include <memory>

namespace stopstatus {

namespace {

const char* fieldName(StopField field) {
    switch (field) {
    case StopField::Handler: return "stopname";
    case StopField::Reason: return "stop_reason";
    case StopField::Except: return "stopexcept";
    }
    return "";
}

// Statements that change the list go to the session's writing connection.
db::cMySQL& writeConnection() {
    db::cMySQL* c = db::DBConnection(0);
    if (!c)
        throw platform::AppError(platform::kErrInvalidCall, QStringLiteral("FrmMain"),
                                 QStringLiteral("데이터베이스 연결이 없습니다."));
    return *c;
}

// text escaped for a quoted literal on the connection; never silently altered.
QString escaped(db::cMySQL& c, const QString& text) {
    const QString out = c.realEscape(text);
    if (!c.canEncode(text) || (out.isEmpty() && !text.isEmpty()))
        throw platform::AppError(platform::kErrInvalidCall, QStringLiteral("FrmMain"),
                                 QStringLiteral("문자를 데이터베이스로 보낼 수 없습니다."));
    return out;
}

// Client library errors (2000 and up) are the connection's, not the server's answer.
bool serverRefused(db::cMySQL& c) {
    const long number = c.err_no();
    return number > 0 && number < 2000;
}

// A statement of the claims, on the writing connection: nothing shown, not even a failed
// reconnect's message (the statement the user asked for, which follows, says what failed, as it
// did without claims), and out of the SQL logs (the marks ask every few seconds).
std::unique_ptr<db::Recordset> claimQuery(db::cMySQL& c, const QString& sql) { return c.queryQuietly(sql); }

QString quoted(const QString& name) { return QLatin1Char('\'') + name + QLatin1Char('\''); }

class SessionSource final : public StopListSource {
public:
    QString server() const override {
        const db::cMySQL* conn = db::DBConnection(db::DBReadIndex());
        return conn ? conn->host() : QString();
    }

    QString readNote() const override { return db::DBReadNote(); }

    long readList(const QString& sql, const RowSink& takeRow,
                  const std::function<void()>& startAgain) override {
        return db::DBReadRows(sql, takeRow, startAgain);
    }

    std::optional<std::vector<TrendGroup>> readTrend(const QString& sql) override {
        std::unique_ptr<db::Recordset> rs;
        const long found = db::DBOpenRecordset(rs, sql);
        if (found < 0 || !rs)
            return std::nullopt;
        std::vector<TrendGroup> groups;
        groups.reserve(size_t(std::max(found, 0L)));
        for (; !rs->Eof(); rs->MoveNext())
            groups.push_back({rs->Fields(0).Value(), rs->Fields(1).Value(),
                              long(util::Val(rs->Fields(2).Value())), rs->Fields(3).Value()});
        db::CloseRecordset(rs);
        return groups;
    }

    long writeStopField(const StopKey& key, StopField field, const QString& value) override {
        db::cMySQL& c = writeConnection();
        const QString name = QString::fromLatin1(fieldName(field));
        const QString assignment =
            field == StopField::Except
                ? name + QStringLiteral(" = ") + util::NumberText(util::Val(value))
                : name + QStringLiteral(" = '") + escaped(c, value) + QLatin1Char('\'');
        return db::DBExecute(QStringLiteral("UPDATE app_priv SET ") + assignment + BuildKeyWhere(c, key),
                             false, 0);
    }

    std::optional<StopTextRules> textRules(StopField field) override {
        db::cMySQL& c = writeConnection();
        const std::optional<StopFieldFacts> facts =
            StopFieldFactsFor(c, QString::fromLatin1(fieldName(field)));
        if (!facts)
            return std::nullopt;
        // Both the connection and the column must hold every character, or the server would
        // store a replacement in its place.
        StopTextRules rules{facts->maxChars, {c.characterSetName()}};
        if (!facts->charset.isEmpty())
            rules.charsets.prepend(facts->charset);
        return rules;
    }

    ClaimAnswer claim(const StopKey& key) override {
        if (!claimsOn_)
            return {};
        db::cMySQL& c = writeConnection();
        const QString name = quoted(ClaimName(c.db(), key));
        // Left to right: the lock is tried first (not again when this session holds it: a second
        // GET_LOCK would nest and need a second release), then its holder asked.
        std::unique_ptr<db::Recordset> rs = claimQuery(
            c, QStringLiteral("SELECT IF(IS_USED_LOCK(%1) = CONNECTION_ID(), 1, GET_LOCK(%1, 0)), "
                              "IS_USED_LOCK(%1), CONNECTION_ID()")
                   .arg(name));
        if (!answered(c, rs, "GET_LOCK"))
            return {};
        const QString got = rs->Fields(0).Value();
        if (got == QLatin1String("1"))
            return {ClaimAnswer::Outcome::Taken, QString()};
        const QString holderId = rs->Fields(1).Value();
        if (got == QLatin1String("0") && !holderId.isEmpty() && holderId != rs->Fields(2).Value())
            return {ClaimAnswer::Outcome::HeldByOther, holderOf(c, holderId)};
        // NULL: the server could not take it (killed, out of memory): as without claims.
        return {};
    }

    void releaseClaim(const StopKey& key) override {
        if (!claimsOn_)
            return;
        db::cMySQL& c = writeConnection();
        claimQuery(c, QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(quoted(ClaimName(c.db(), key))));
    }

    std::optional<std::vector<bool>> claimedByOthers(const std::vector<StopKey>& keys) override {
        if (!claimsOn_)
            return std::nullopt;
        if (keys.empty())
            return std::vector<bool>();
        db::cMySQL& c = writeConnection();
        QString sql = QStringLiteral("SELECT CONNECTION_ID()");
        for (const StopKey& key : keys)
            sql += QStringLiteral(", IS_USED_LOCK(%1)").arg(quoted(ClaimName(c.db(), key)));
        std::unique_ptr<db::Recordset> rs = claimQuery(c, sql);
        if (!answered(c, rs, "IS_USED_LOCK"))
            return std::nullopt;
        const QString self = rs->Fields(0).Value();
        std::vector<bool> held;
        held.reserve(keys.size());
        for (int i = 1; i <= int(keys.size()); ++i) {
            const QString holder = rs->Fields(i).Value();
            held.push_back(!holder.isEmpty() && holder != self);
        }
        return held;
    }

    long claimConnection() override {
        db::cMySQL* c = db::DBConnection(0);
        if (!c)
            return 0;
        // A connection the session made anew has another id; none while it is closed.
        try {
            return c->thread_id();
        } catch (const std::exception&) {
            return 0;
        }
    }

private:
    // Whether the server answered a claims statement with a row. A server that refuses the
    // statement (no such function, not allowed) turns claims off for this source, said once in
    // the log; a lost or cancelled connection only fails this question.
    bool answered(db::cMySQL& c, const std::unique_ptr<db::Recordset>& rs, const char* what) {
        if (!c.lastQueryFailed() && rs && !rs->Eof())
            return true;
        if (c.lastQueryFailed() && !c.lastQueryCancelled() && serverRefused(c)) {
            claimsOn_ = false;
            qWarning().noquote() << "claims off: the server refused" << what << "-" << c.err_no()
                                 << c.err_description();
        }
        return false;
    }

    // The computer of a claim's holder, as the process list shows it: an account without the
    // PROCESS privilege sees its own account's connections there, which the staff share; nothing
    // when the holder is not among them.
    static QString holderOf(db::cMySQL& c, const QString& connectionId) {
        static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
        if (!number.match(connectionId).hasMatch())
            return QString();
        std::unique_ptr<db::Recordset> rs = claimQuery(
            c, QStringLiteral("SELECT HOST FROM information_schema.PROCESSLIST WHERE ID = ") + connectionId);
        if (c.lastQueryFailed() || !rs || rs->Eof())
            return QString();
        const QString host = rs->Fields(0).Value();
        // "address:port": the port is the connection's, not the computer's.
        const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
        return colon > 0 && !host.startsWith(QLatin1Char('[')) && host.count(QLatin1Char(':')) == 1
                   ? host.left(colon)
                   : host;
    }

    bool claimsOn_ = true;
};

}  // namespace

QString ClaimName(const QString& database, const StopKey& key) {
    QString userId = key.userId;
    while (userId.endsWith(QLatin1Char(' ')))
        userId.chop(1);
    const QByteArray what = (database.toLower() + QChar(0x1f) + QString::number(key.appId.toLongLong()) +
                             QChar(0x1f) + userId.toCaseFolded())
                                .toUtf8();
    // 15 + 40 characters.
    return QStringLiteral("veltorin.claim.") +
           QString::fromLatin1(QCryptographicHash::hash(what, QCryptographicHash::Sha1).toHex());
}

std::shared_ptr<StopListSource> LicensingStopListSource() { return std::make_shared<SessionSource>(); }

QString BuildKeyWhere(db::cMySQL& connection, const StopKey& key) {
    return QStringLiteral(" WHERE user_id = '") + escaped(connection, key.userId) +
           QStringLiteral("' and app_id = ") + key.appId;
}

}  // namespace stopstatus
