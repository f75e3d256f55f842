// cMySQL's thin members: one call of the client library each, for information, escaping, lists
// and administration; those that wait on the server run as statements do (onServer). The
// connection is in cMySQL.cpp and cMySQLConnect.cpp, the statements in cMySQLQuery.cpp and their
// results in cMySQLRows.cpp.
#include "db/cMySQL.h"

#include "platform/AnsiCodec.h"
#include "platform/ServerWait.h"

#include <mysql.h>

#include <type_traits>

namespace db {

// The void branch is picked at compile time, since a void result can't be stored; otherwise the
// inner lambda stores call's value in a local that is returned after RunServerWait ends. Cancel is
// off for every call that goes through here.
template <typename Call>
auto cMySQL::onServer(Call&& call) -> decltype(call()) {
    if constexpr (std::is_void_v<decltype(call())>) {
        platform::RunServerWait({.server = host_, .cancellable = false, .uiStep = {}}, call);
    } else {
        // Value-initialized, for example nullptr for the pointer results of the list calls.
        decltype(call()) result{};
        platform::RunServerWait({.server = host_, .cancellable = false, .uiStep = {}},
                                [&] { result = call(); });
        return result;
    }
}

long cMySQL::affected_rows() {
    // The 64-bit count is cut to its low 32 bits and read as signed, so the library's all-ones
    // error value becomes -1, and a count above 2147483647 comes out negative.
    return static_cast<int32_t>(static_cast<uint32_t>(mysql_affected_rows(mysql_)));
}

void cMySQL::create_db(const QString& db) {
    // The library has no create-database call any more; the statement does the same.
    QString name = db;
    // Backticks are doubled so the name can't close its quoted identifier: a`b becomes `a``b`.
    name.replace(QLatin1Char('`'), QStringLiteral("``"));
    const QByteArray q = encode(QStringLiteral("CREATE DATABASE `") + name + QLatin1Char('`'));
    onServer([&] {
        if (mysql_real_query(mysql_, q.constData(), static_cast<unsigned long>(q.size())) != 0)
            raise("create_db");
    });
}

void cMySQL::debug_push(const QString& DBUG_PUSH) {
    // Latin-1 and not the session's character set; mysql_debug works only in the client, so it
    // runs without onServer.
    const QByteArray d = DBUG_PUSH.toLatin1();
    mysql_debug(d.constData());
}

void cMySQL::dump_debug_info() {
    onServer([&] {
        if (mysql_dump_debug_info(mysql_) != 0)
            raise("dump_debug_info");
    });
}

// With no result held, the result counts as at its end.
bool cMySQL::eof() { return result_ ? mysql_eof(result_) != 0 : true; }
long cMySQL::err_no() { return static_cast<long>(mysql_errno(mysql_)); }
QString cMySQL::err_description() { return PtrToStr(mysql_error(mysql_)); }

void cMySQL::escape_string(QString& to_, const QString& from_, long from_length) {
    // from_length counts bytes of the encoded text, not characters; a negative or too-large value
    // keeps the whole text.
    QByteArray from = encode(from_);
    if (from_length >= 0 && from_length < from.size())
        from.truncate(from_length);
    // Twice the input plus one is the most escaping can need: every byte doubled, plus the
    // terminator.
    QByteArray to(from.size() * 2 + 1, '\0');
    const unsigned long n =
        mysql_escape_string(to.data(), from.constData(), static_cast<unsigned long>(from.size()));
    to.truncate(static_cast<qsizetype>(n));
    // Decoded back in the same character set it was encoded in.
    to_ = platform::DecodeCharset(to.constData(), to.size(), characterSetName());
}

QString cMySQL::realEscape(const QString& text) const {
    // Escaped as characters, before encoding: a backslash added to encoded bytes by the rules of
    // another character set than the session's could pair with the byte before it (GBK, Big5).
    unsigned status = 0;
    // status starts at 0, so if nothing is written to it, backslash escaping is used.
    mariadb_get_infov(mysql_, MARIADB_CONNECTION_SERVER_STATUS, &status);
    // Under NO_BACKSLASH_ESCAPES a backslash is an ordinary character, so only single quotes are
    // doubled: it's becomes it''s.
    if (status & SERVER_STATUS_NO_BACKSLASH_ESCAPES)
        return QString(text).replace(u'\'', QStringLiteral("''"));
    QString out;
    out.reserve(text.size() + 8);
    // These are the seven characters that mysql_real_escape_string escapes.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0: out += QStringLiteral("\\0"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\'': out += QStringLiteral("\\'"); break;
        case u'"': out += QStringLiteral("\\\""); break;
        case 0x1A: out += QStringLiteral("\\Z"); break;
        default: out += c;
        }
    }
    return out;
}

bool cMySQL::canEncode(const QString& text) const {
    const QByteArray cs = characterSetName();
    const QByteArray bytes = platform::EncodeCharset(text, cs);
    // A round trip: true only when decoding the encoded bytes gives the text back, so any
    // character lost in encoding makes it false.
    return platform::DecodeCharset(bytes.constData(), bytes.size(), cs) == text;
}

void cMySQL::free_result() {
    // Freeing stays off unless DoMemFree(true) was called; until then the result is held until
    // resetConnection or the destructor frees it.
    if (!doMemFree_)
        return;
    if (result_)
        mysql_free_result(result_);
    result_ = nullptr;
}

QString cMySQL::get_client_info() {
    const char* t = mysql_get_client_info();
    // A null answer raises with the connection's error number and message.
    if (!t)
        raise("get_client_info");
    return PtrToStr(t);
}

QString cMySQL::get_host_info() {
    const char* t = mysql_get_host_info(mysql_);
    if (!t)
        raise("get_host_info");
    return PtrToStr(t);
}

QString cMySQL::get_proto_info() {
    const unsigned n = mysql_get_proto_info(mysql_);
    // A protocol version of 0 is taken as failure.
    if (n == 0)
        raise("get_proto_info");
    return QString::number(n);
}

QString cMySQL::get_server_info() {
    const char* t = mysql_get_server_info(mysql_);
    if (!t)
        raise("get_server_info");
    return PtrToStr(t);
}

QString cMySQL::info() {
    const char* t = mysql_info(mysql_);
    if (!t)
        raise("info");
    return PtrToStr(t);
}

QString cMySQL::stat() {
    // Only the wait for the server runs through onServer; the null check and the decoding run
    // afterwards.
    const char* t = onServer([&] { return mysql_stat(mysql_); });
    if (!t)
        raise("stat");
    return PtrToStr(t);
}

// Cut to 32 bits and read as signed, as affected_rows is.
long cMySQL::insert_id() { return static_cast<int32_t>(static_cast<uint32_t>(mysql_insert_id(mysql_))); }

void cMySQL::Kill(long PID) {
    onServer([&] { mysql_kill(mysql_, static_cast<unsigned long>(PID)); });
}

std::unique_ptr<Recordset> cMySQL::list_dbs(const QString& wild) {
    const QByteArray w = encode(wild);
    // An empty pattern is sent as null; takeResult turns the library's result into a Recordset.
    return takeResult(
        onServer([&] { return mysql_list_dbs(mysql_, w.isEmpty() ? nullptr : w.constData()); }));
}

std::unique_ptr<Recordset> cMySQL::list_fields(const QString& table, const QString& wild) {
    const QByteArray t = encode(table), w = encode(wild);
    return takeResult(onServer(
        [&] { return mysql_list_fields(mysql_, t.constData(), w.isEmpty() ? nullptr : w.constData()); }));
}

std::unique_ptr<Recordset> cMySQL::list_processes() {
    return takeResult(onServer([&] { return mysql_list_processes(mysql_); }));
}

std::unique_ptr<Recordset> cMySQL::list_tables(const QString& wild) {
    const QByteArray w = encode(wild);
    return takeResult(
        onServer([&] { return mysql_list_tables(mysql_, w.isEmpty() ? nullptr : w.constData()); }));
}

long cMySQL::num_fields() { return result_ ? static_cast<long>(mysql_num_fields(result_)) : 0; }

long cMySQL::num_rows() {
    return result_ ? static_cast<int32_t>(static_cast<uint32_t>(mysql_num_rows(result_))) : 0;
}

void cMySQL::ping() {
    // Returns without pinging while busy_ is set.
    if (busy_)
        return;
    onServer([&] {
        if (mysql_ping(mysql_) != 0)
            raise("ping");
    });
}

void cMySQL::Refresh(long refresh_options) {
    onServer([&] {
        if (mysql_refresh(mysql_, static_cast<unsigned>(refresh_options)) != 0)
            raise("refresh");
    });
}

void cMySQL::select_db(const QString& db) {
    // db_ is stored before the call, so it changes even when the selection fails and raises.
    db_ = db;
    const QByteArray d = encode(db);
    onServer([&] {
        if (mysql_select_db(mysql_, d.constData()) != 0)
            raise("select_db");
    });
}

void cMySQL::shutdown() {
    onServer([&] {
        if (mysql_shutdown(mysql_, SHUTDOWN_DEFAULT) != 0)
            raise("shutdown");
    });
}

long cMySQL::thread_id() {
    const unsigned long id = mysql_thread_id(mysql_);
    // An id of 0 raises.
    if (id == 0)
        raise("thread_id");
    return static_cast<long>(id);
}

// This asks the library, not the server, so no wait is needed.
long cMySQL::thread_safe() { return static_cast<long>(mysql_thread_safe()); }

}  // namespace db
