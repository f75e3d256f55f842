// Connecting and reconnecting: the stored properties, the library's options and its waits on the
// socket, the connect's failure messages, the server thread noted in config.ini, and the
// session's character sets (asked for, then asked of the server).
#include "db/cMySQL.h"

#include "db/SessionCharsetMemo.h"
#include "db/SocketPoll.h"
#include "db/cMySQLPrivate.h"
#include "platform/AnsiCodec.h"
#include "platform/AppError.h"
#include "platform/AppInfo.h"
#include "platform/ProfileFile.h"
#include "platform/ServerWait.h"
#include "platform/UiService.h"

#include <mysql.h>
#include <errmsg.h>

#include <algorithm>
#include <chrono>

namespace db {

using detail::AttemptScope;
using detail::kCrLf;
using detail::SteadyClock;
using detail::t_attempt;

namespace {

constexpr long kCompressFlag = 32;  // CLIENT_COMPRESS: every connection asks for it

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

#ifdef _WIN32
// On Windows the library reads the server's greeting on a blocking socket, limited by the connect
// timeout (which it sets as the socket's read limit) and not through waitOnSocket: the connect
// timeout is bounded by what is left of the attempt, so that a stopped server's greeting ends
// with the attempt. A cancel during the greeting waits for that limit; after it, every wait is
// ours again (RouteSocketWaitsToIoWait).
unsigned greetingLimitSeconds(unsigned connectTimeout) {
    if (!t_attempt)
        return connectTimeout;
    const long long msLeft =
        std::chrono::duration_cast<std::chrono::milliseconds>(t_attempt->deadline - SteadyClock::now()).count();
    const unsigned left = static_cast<unsigned>(std::max(1LL, (msLeft + 999) / 1000));
    return connectTimeout == 0 ? left : std::min(connectTimeout, left);
}
#endif

}  // namespace

bool NeedsSetNamesCheck(const QString& serverVersion) {
    return serverVersion.left(2) == QStringLiteral("5.");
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

        unsigned connectTimeout = connectTimeout_;
#ifdef _WIN32
        connectTimeout = greetingLimitSeconds(connectTimeout_);
#endif
        mysql_options(mysql_, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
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
        RouteSocketWaitsToIoWait(mysql_get_socket(mysql_));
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

}  // namespace db
