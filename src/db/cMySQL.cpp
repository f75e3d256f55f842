#include "db/cMySQL.h"

#include "BuiltIn.h"
#include "db/RowTexts.h"
#include "db/SessionCharsetMemo.h"
#include "db/SocketPoll.h"
#include "platform/AnsiCodec.h"
#include "platform/AppError.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/ProfileFile.h"
#include "platform/ServerWait.h"
#include "platform/UiService.h"

#include <mysql.h>
#include <errmsg.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace db {

namespace {

constexpr long kCompressFlag = 32;  // CLIENT_COMPRESS: every connection asks for it
constexpr unsigned kServerGone = 2006;
constexpr unsigned kServerLost = 2013;
constexpr unsigned kDeadlock = 1213;
constexpr int kMaxDeadlockRetries = 5;
const QString kCrLf = QStringLiteral("\r\n");

QString connectMessage(unsigned number) {
    const QString first = QStringLiteral("데이터베이스 서버에 접속할 수 없습니다.");
    // A refused or unreachable TCP host: the library says 2003 on some systems and 2002 on others.
    if (number != CR_CONN_HOST_ERROR && number != CR_CONNECTION_ERROR)
        return first;
    return QStringList{
        first,
        QString(),
        QStringLiteral("인터넷이 연결되어 있는지 확인 해 주세요."),
        QString(),
        QStringLiteral("인터넷이 연결되어 있다면 방화벽이나 각종 스파이웨어 차단 프로그램이 가동중인지 "
                       "확인해 주세요."),
        QStringLiteral("관련 프로그램이 데이터베이스 접속을 방해하는 경우 일 수도 있습니다.")}
        .join(kCrLf);
}

// Connection parameters cross in the ANSI code page: no connection character set exists yet.
QByteArray ansiOrNull(const QString& text, QByteArray& keep) {
    keep = platform::ToAnsi(text);
    return keep;
}

// A library text into program text, in the given character set, without trailing spaces.
void decodeInto(QString& out, const char* p, size_t length, platform::CharsetDecoder& decoder) {
    out.resize(0);
    AppendValueText(out, p, length, decoder);
}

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

// One attempt's limit on its whole wait. The client library gives each read or write its own
// limit (MYSQL_OPT_READ_TIMEOUT; this library does not retry a read, measured); this one counts
// every wait of the attempt together: the statement's send, its answer, and for a connect the
// greeting and the session statements after it.
using SteadyClock = std::chrono::steady_clock;
struct AttemptLimit {
    SteadyClock::time_point deadline;
    std::chrono::seconds length;
};
thread_local AttemptLimit* t_attempt = nullptr;

// Sets the attempt's limit on this thread for its scope (the outer one stays when asked).
class AttemptScope {
public:
    AttemptScope(unsigned seconds, bool keepOuter) : previous_(t_attempt) {
        if (keepOuter && previous_)
            return;
        limit_.length = std::chrono::seconds(seconds);
        limit_.deadline = SteadyClock::now() + limit_.length;
        t_attempt = &limit_;
    }
    ~AttemptScope() { t_attempt = previous_; }
    AttemptScope(const AttemptScope&) = delete;
    AttemptScope& operator=(const AttemptScope&) = delete;

private:
    AttemptLimit* previous_;
    AttemptLimit limit_{};
};

// A stream of rows is answering: each stall gets the whole limit again.
void attemptProgressed() {
    if (t_attempt)
        t_attempt->deadline = SteadyClock::now() + t_attempt->length;
}

// Every wait of the client library on its socket comes here (MARIADB_OPT_IO_WAIT): it waits in
// short slices, so that the attempt's limit and a cancelled wait end it within a slice. A wait
// that ends unready (SocketWaitEnded) makes the library report a lost connection.
constexpr int kSliceMs = 50;

int waitOnSocket(my_socket socket, my_bool forReading, int timeoutMs) {
    const auto start = SteadyClock::now();
    for (;;) {
        if (platform::WaitCancelled())
            return SocketWaitEnded();
        const auto now = SteadyClock::now();
        long long slice = kSliceMs;
        if (timeoutMs >= 0) {
            const long long left =
                timeoutMs - std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
            if (left <= 0)
                return SocketWaitEnded();
            slice = std::min(slice, left);
        }
        if (t_attempt) {
            const long long left =
                std::chrono::duration_cast<std::chrono::milliseconds>(t_attempt->deadline - now).count();
            if (left <= 0)
                return SocketWaitEnded();
            slice = std::min(slice, left);
        }
        const int r = PollSocket(socket, forReading != 0, static_cast<int>(slice));
        if (r != 0)
            return r;
    }
}

// A statement that only reads may be abandoned; anything else may have changed data once sent.
bool isRead(const QString& sql) {
    const QString head = sql.trimmed().left(10).toUpper();
    return head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("SHOW")) ||
           head.startsWith(QLatin1String("(SELECT")) || head.startsWith(QLatin1String("DESC")) ||
           head.startsWith(QLatin1String("EXPLAIN"));
}

}  // namespace

bool NeedsSetNamesCheck(const QString& serverVersion) {
    return serverVersion.left(2) == QStringLiteral("5.");
}

cMySQL::cMySQL() {
    mysql_ = mysql_init(nullptr);
    if (!mysql_)
        throw platform::AppError(platform::kErrFatal, QStringLiteral("cMysql::Initialize"),
                                 QStringLiteral("Cannot Initialize a mysql record::Fatal"));
    connected_ = false;
}

cMySQL::~cMySQL() {
    if (result_)
        mysql_free_result(result_);
    if (mysql_)
        mysql_close(mysql_);
}

void cMySQL::resetConnection() {
    if (result_) {
        mysql_free_result(result_);
        result_ = nullptr;
    }
    mysql_close(mysql_);
    connected_ = false;
    sessionClient_.clear();
    sessionResults_.clear();
    sessionLearned_ = false;
    resultColumns_.clear();
    mysql_ = mysql_init(nullptr);
    if (!mysql_)
        throw platform::AppError(platform::kErrFatal, QStringLiteral("cMysql::Initialize"),
                                 QStringLiteral("Cannot Initialize a mysql record::Fatal"));
}

QByteArray cMySQL::characterSetName() const {
    if (!sessionClient_.isEmpty())
        return sessionClient_;
    const char* name = mysql_character_set_name(mysql_);
    return name ? QByteArray(name) : QByteArray();
}

QByteArray cMySQL::resultsCharacterSet() const {
    return sessionResults_.isEmpty() ? characterSetName() : sessionResults_;
}

QByteArray cMySQL::encode(const QString& text) const {
    return platform::EncodeCharset(text, characterSetName());
}

QString cMySQL::PtrToStr(const char* text) const {
    if (!text || !*text)
        return QString();
    QString out;
    platform::CharsetDecoder decoder(resultsCharacterSet());
    decodeInto(out, text, std::strlen(text), decoder);
    return out;
}

void cMySQL::raise(const char* member) const {
    throw platform::AppError(static_cast<long>(mysql_errno(mysql_)),
                             QStringLiteral("cMysql::") + QLatin1String(member),
                             PtrToStr(mysql_error(mysql_)));
}

bool cMySQL::real_connect(const ConnectOptions& o) {
    bool ok = false;
    platform::RunServerWait({.server = o.host.isEmpty() ? host_ : o.host, .cancellable = true, .uiStep = {}},
                            [&] { ok = connectNow(o); });
    return ok;
}

bool cMySQL::connectNow(const ConnectOptions& o) {
    lastQueryCancelled_ = false;
    try {
        if (!o.host.isEmpty())
            host_ = o.host;
        if (!o.user.isEmpty())
            user_ = o.user;
        if (!o.passwd.isEmpty())
            password_ = o.passwd;
        if (!o.db.isEmpty())
            db_ = o.db;
        if (!o.unix_socket.isEmpty())
            unixSocket_ = o.unix_socket;
        if (o.port != 3306)
            port_ = o.port;
        clientFlags_ = o.clientflag != 0 ? (o.clientflag | kCompressFlag) : kCompressFlag;
        if (!o.sCharSet.isEmpty())
            charSet_ = o.sCharSet;
        noErrMsg_ = o.NoErrMsg;
        readWriteTimeout_ = o.readWriteTimeout != 0 ? o.readWriteTimeout
                                                    : static_cast<unsigned>(platform::ServerWaitSeconds());
        connectTimeout_ = o.connectTimeout;
        // A reconnect is part of the attempt that resends the statement; a connect of its own is
        // an attempt of its own.
        AttemptScope attempt(readWriteTimeout_, true);

        // A record that has been connected (or tried) starts afresh.
        if (connected_ || mysql_errno(mysql_) != 0 || mysql_get_server_info(mysql_) != nullptr)
            resetConnection();

        mysql_options(mysql_, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout_);
        mysql_options(mysql_, MYSQL_OPT_READ_TIMEOUT, &readWriteTimeout_);
        mysql_options(mysql_, MYSQL_OPT_WRITE_TIMEOUT, &readWriteTimeout_);
        mysql_optionsv(mysql_, MARIADB_OPT_IO_WAIT, waitOnSocket);
        QByteArray h, u, p, d, s;
        ansiOrNull(host_, h);
        ansiOrNull(user_, u);
        ansiOrNull(password_, p);
        ansiOrNull(db_, d);
        ansiOrNull(unixSocket_, s);
        MYSQL* handle = mysql_real_connect(
            mysql_, h.isEmpty() ? nullptr : h.constData(), u.isEmpty() ? nullptr : u.constData(),
            p.isEmpty() ? nullptr : p.constData(), d.isEmpty() ? nullptr : d.constData(),
            static_cast<unsigned>(o.port), s.isEmpty() ? nullptr : s.constData(),
            static_cast<unsigned long>(clientFlags_));
        if (!handle) {
            const unsigned number = mysql_errno(mysql_);
            throw platform::AppError(static_cast<long>(number), QStringLiteral("cMysql::real_connect"),
                                     PtrToStr(mysql_error(mysql_)) + kCrLf + kCrLf + connectMessage(number));
        }
        connected_ = true;
        writeLpid();
        applyCharacterSet();
        learnSessionCharacterSets({.host = host_,
                                   .port = o.port == 3306 ? 0 : o.port,
                                   .unixSocket = unixSocket_,
                                   .user = user_,
                                   .db = db_,
                                   .requestedCharset = charSet_},
                                  o.takeRecentCharsets && !reconnecting_);
        return true;
    } catch (const std::exception& ex) {
        const platform::AppError e = platform::AppError::from(ex);
        if (platform::WaitCancelled()) {  // the user gave up: no message, the connection closed
            lastQueryCancelled_ = true;
            resetConnection();
            return false;
        }
        if (!noErrMsg_)
            platform::ui().msgBox(QStringLiteral("Error %1 %2").arg(e.number()).arg(e.description()),
                                  platform::kOkOnly, QString());
        return false;
    }
}

void cMySQL::writeLpid() {
    // The last two server threads of each user, so that a stuck one can be found and killed.
    const QString file = platform::AppInfo::programPath(QStringLiteral("config.ini"));
    const QString previous =
        platform::GetPrivateProfileString(QStringLiteral("LPID"), user_, QString(), 100, file);
    platform::WritePrivateProfileString(QStringLiteral("LPID2"), user_, previous, file);
    platform::WritePrivateProfileString(QStringLiteral("LPID"), user_,
                                        QString::number(mysql_thread_id(mysql_)), file);
}

void cMySQL::applyCharacterSet() {
    if (charSet_.isEmpty())
        return;
    QString version;
    auto rs = connectStatement(QStringLiteral("SHOW VARIABLES LIKE 'version'"));
    if (rs && affected_rows() >= 1 && !rs->Eof())
        version = rs->Fields(1).Value();
    rs.reset();
    if (!NeedsSetNamesCheck(version))
        return;
    rs = connectStatement(QStringLiteral("SHOW VARIABLES like 'character_set_client'"));
    if (rs && affected_rows() >= 1 && !rs->Eof() && rs->Fields(1).Value() != charSet_)
        connectStatement(QStringLiteral("set names ") + charSet_);
}

void cMySQL::learnSessionCharacterSets(const SessionOrigin& origin, bool takeRecent) {
    // Asked, not assumed: a server can set the session's character set itself (init_connect for
    // ordinary accounts), and the client library then still believes in the one it asked for. A
    // new session that starts as one the server just told of may take that answer.
    if (takeRecent) {
        if (const std::optional<SessionCharsets> told = RecentSessionCharsets(origin)) {
            sessionClient_ = told->client;
            sessionResults_ = told->results;
            sessionLearned_ = true;
            return;
        }
    }
    auto rs = connectStatement(QStringLiteral("SELECT @@character_set_client, @@character_set_results"));
    if (!rs || rs->Eof())
        return;
    sessionClient_ = rs->Fields(0).Value().toLatin1();
    sessionResults_ = rs->Fields(1).Value().toLatin1();
    sessionLearned_ = true;
    if (takeRecent)
        RememberSessionCharsets(origin, {sessionClient_, sessionResults_});
}

std::unique_ptr<Recordset> cMySQL::connectStatement(const QString& sql) {
    try {
        return send(sql);
    } catch (const std::exception& ex) {
        reportFailure(platform::AppError::from(ex), sql, false);
        return nullptr;
    }
}

bool cMySQL::reconnect() {
    const unsigned long oldThread = mysql_thread_id(mysql_);
    resetConnection();
    reconnecting_ = true;
    const bool connected = real_connect({.host = host_,
                                         .user = user_,
                                         .passwd = password_,
                                         .db = db_,
                                         .port = port_,
                                         .NoErrMsg = noErrMsg_,
                                         .sCharSet = charSet_,
                                         .readWriteTimeout = readWriteTimeout_,
                                         .connectTimeout = connectTimeout_});
    reconnecting_ = false;
    if (!connected)
        return false;
    // The old thread may still hold locks or run the statement: end it.
    mysql_kill(mysql_, oldThread);
    return true;
}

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

void cMySQL::noteResultColumns(st_mysql_res* result) {
    const unsigned n = mysql_num_fields(result);
    const MYSQL_FIELD* f = mysql_fetch_fields(result);
    constexpr unsigned kBinary = 63;  // numbers, dates and binary strings
    for (unsigned i = 0; i < n; ++i) {
        if (f[i].charsetnr == kBinary || !f[i].org_table || !*f[i].org_table || !f[i].org_name ||
            !*f[i].org_name)
            continue;
        ColumnFacts facts;
        facts.columnsOwnCharset = sessionLearned_ && sessionResults_.isEmpty();
        // Converted, the width is the column's characters times the longest character of the
        // set the values come in. Unconverted, it is the column's own width in bytes: its
        // characters times its longest character, but for a text type (a blob) its bytes, which
        // hold as many characters as its shortest character allows. A width cut to 32 bits
        // tells nothing.
        const bool blob = f[i].type >= MYSQL_TYPE_TINY_BLOB && f[i].type <= MYSQL_TYPE_BLOB;
        if (const MARIADB_CHARSET_INFO* cs = mariadb_get_charset_by_nr(f[i].charsetnr)) {
            facts.charset = cs->csname;
            const unsigned per = facts.columnsOwnCharset && blob ? cs->char_minlen : cs->char_maxlen;
            if (per > 0 && f[i].length < 0xFFFFFFFFUL)
                facts.maxChars = static_cast<long>(f[i].length / per);
        }
        const QString key =
            (QString::fromUtf8(f[i].db ? f[i].db : "") + QLatin1Char('.') +
             QString::fromUtf8(f[i].org_table) + QLatin1Char('.') + QString::fromUtf8(f[i].org_name))
                .toLower();
        resultColumns_.insert(key, facts);
    }
}

std::optional<ColumnFacts> cMySQL::resultColumn(const QString& database, const QString& table,
                                                const QString& column) const {
    const auto it =
        resultColumns_.constFind((database + QLatin1Char('.') + table + QLatin1Char('.') + column).toLower());
    if (it == resultColumns_.constEnd())
        return std::nullopt;
    return *it;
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

void cMySQL::sendRows(const QString& sql, const RowHandler& onRow, long& delivered,
                      std::exception_ptr& handlerError) {
    if (result_) {  // the last statement's result goes before this one's rows come
        mysql_free_result(result_);
        result_ = nullptr;
    }
    const QByteArray q = encode(sql);
    if (mysql_real_query(mysql_, q.constData(), static_cast<unsigned long>(q.size())) != 0)
        raise("query");
    MYSQL_RES* res = mysql_use_result(mysql_);
    if (!res) {
        if (mysql_field_count(mysql_) != 0)
            raise("query");
        return;
    }
    noteResultColumns(res);
    const unsigned n = mysql_num_fields(res);
    platform::CharsetDecoder decoder(resultsCharacterSet());
    RowTexts values;  // one row, reused: a row costs no allocation once its buffers have grown
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* lengths = mysql_fetch_lengths(res);
        values.clear();
        for (unsigned j = 0; j < n; ++j) {
            if (row[j])
                values.addText(row[j], lengths[j], decoder);
            else
                values.addNull();
        }
        values.endRow();
        ++delivered;
        try {
            onRow(values.row(0));
        } catch (...) {
            handlerError = std::current_exception();
            break;
        }
        attemptProgressed();  // after the row is taken: the taking is not the server's wait
    }
    if (!handlerError && mysql_errno(mysql_) != 0) {
        try {
            raise("query");
        } catch (...) {
            mysql_free_result(res);
            throw;
        }
    }
    mysql_free_result(res);  // reads and drops what is left after a stop
}

long cMySQL::queryRows(const QString& sql, const RowHandler& onRow, const RestartHandler& onRestart,
                       bool Silent) {
    long delivered = 0;
    std::exception_ptr handlerError;
    auto attempt = [&] {
        if (delivered > 0) {  // sent again over a new connection: the caller starts afresh
            delivered = 0;
            try {
                onRestart();
            } catch (...) {
                handlerError = std::current_exception();
                return;
            }
        }
        sendRows(sql, onRow, delivered, handlerError);
    };
    bool ok = false;
    platform::RunServerWait({.server = host_, .cancellable = isRead(sql), .uiStep = {}}, [&] {
        ok = withRetries(sql, Silent, attempt, [&] { return delivered == 0 || onRestart; });
    });
    if (handlerError)
        std::rethrow_exception(handlerError);
    return ok ? delivered : -1;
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

std::unique_ptr<Recordset> cMySQL::ResultToRecordset() {
    MYSQL_RES* res = result_;
    const unsigned n = mysql_num_fields(res);
    const long r = static_cast<int32_t>(static_cast<uint32_t>(mysql_num_rows(res)));
    const MYSQL_FIELD* f = mysql_fetch_fields(res);
    platform::CharsetDecoder decoder(resultsCharacterSet());

    // A name that repeats gets its table name in front; a third of the same name then meets only
    // qualified names and keeps its plain one.
    std::vector<QString> names, tables;
    std::vector<char> marks;
    for (unsigned i = 0; i < n; ++i) {
        names.push_back(PtrToStr(f[i].name));
        tables.push_back(PtrToStr(f[i].table));
        marks.push_back('1');
        int matches = 0;
        for (unsigned j = 0; j < i; ++j) {
            if (names[j] != names[i])
                continue;
            ++matches;
            if (marks[j] == '1') {
                names[j] = tables[j] + QLatin1Char('.') + names[j];
                marks[j] = '2';
            }
        }
        if (matches > 0) {
            names[i] = tables[i] + QLatin1Char('.') + names[i];
            marks[i] = '2';
        }
    }

    auto rs = std::make_unique<Recordset>();
    for (unsigned i = 0; i < n; ++i)
        rs->AppendField(names[i], static_cast<long>(f[i].length));
    rs->Open();
    // The stored bytes bound the characters they decode to: one pass sizes the table exactly once.
    unsigned long long bytes = 0;
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* len = mysql_fetch_lengths(res);
        for (unsigned j = 0; j < n; ++j)
            bytes += row[j] ? len[j] : 0;
    }
    mysql_data_seek(res, 0);
    rs->Reserve(r, r > 0 ? static_cast<long>(bytes / static_cast<unsigned long long>(r) + 1) : 0);
    QString value;
    for (long k = 0; k < r; ++k) {
        MYSQL_ROW row = mysql_fetch_row(res);
        if (!row)
            continue;
        rs->AddNew();
        for (unsigned j = 0; j < n; ++j) {
            if (row[j]) {
                decodeInto(value, row[j], std::strlen(row[j]), decoder);
                rs->SetValue(static_cast<int>(j), value);
            }
        }
    }
    rs->Update();
    if (rs->RecordCount() > 1)
        rs->MoveFirst();
    return rs;
}

}  // namespace db
