// One MySQL connection through the client library. Every result set becomes a Recordset of text
// values. Text crosses the library in the character set the connection actually uses.
#pragma once

#include "db/Recordset.h"
#include "db/RowTexts.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class AppError;
}

struct st_mysql;
struct st_mysql_res;

namespace db {

struct SessionOrigin;

// The arguments of cMySQL::real_connect, by name.
struct ConnectOptions {
    // Each replaces the stored property when not empty; an empty one keeps what is stored.
    QString host;
    QString user;
    QString passwd;
    QString db;
    // Used for this connect; stored for later reconnects unless it is 3306, so that a stored 0
    // lets the library pick its default port.
    long port = 3306;
    QString unix_socket;
    // Extra client flags; compression (32) is always added.
    long clientflag = 0;
    // No message box when the connect fails.
    bool NoErrMsg = false;
    // The character set to ask for ("set names", on 5.x servers only); empty keeps the stored one.
    QString sCharSet;
    // Seconds one attempt of a statement may wait in all (its reads and writes together; the
    // connect and the statement of a reconnect are the next attempt, with a limit of their own)
    // before the connection counts as lost, so that a hung server gets the reconnect of a lost
    // connection; 0 takes the ServerWaitTime setting (platform::ServerWaitSeconds). And seconds a
    // connect may take. Kept for later reconnects.
    unsigned readWriteTimeout = 0;
    unsigned connectTimeout = 20;
    // The session may take the character sets the server told less than a second ago for
    // another new session to the same server, account and database that also allowed it
    // (start-up's in-house connections, made one after another), instead of asking again. A
    // reconnect always asks.
    bool takeRecentCharsets = false;
};

// What a result's field definitions tell of a table's text column.
struct ColumnFacts {
    long maxChars = 0;  // 0: not told
    // The character set the column's values came in: the column's own when the session takes
    // results unconverted (character_set_results NULL), the session's results set otherwise.
    QByteArray charset;
    bool columnsOwnCharset = false;
};

class cMySQL {
public:
    cMySQL();   // raises 512 "cMysql::Initialize" when the library can't make a connection record
    ~cMySQL();  // closes the connection
    cMySQL(const cMySQL&) = delete;
    cMySQL& operator=(const cMySQL&) = delete;

    void DoMemFree(bool bTF) { doMemFree_ = bTF; }
    // Connects with the stored properties, which non-empty fields of the options replace; always
    // asks for compression. Reports a failure by message box unless NoErrMsg; never raises.
    // Every call that waits on the server (this, query, queryRows) waits off the UI thread while a
    // window waits (platform::RunServerWait); a cancelled one ends as a lost connection that is
    // not retried, shows no box, and leaves the connection closed, to be opened again by the next
    // statement.
    //     c.real_connect({.host = h, .user = u, .passwd = p, .db = d, .sCharSet = QStringLiteral("euckr")});
    bool real_connect(const ConnectOptions& options);
    // The limit of one attempt in effect, in seconds.
    unsigned attemptLimit() const { return readWriteTimeout_; }
    long affected_rows();
    void create_db(const QString& db);
    void debug_push(const QString& DBUG_PUSH);
    void dump_debug_info();
    bool eof();
    long err_no();
    QString err_description();
    void escape_string(QString& to_, const QString& from_, long from_length);
    void free_result();
    QString get_client_info();
    QString get_host_info();
    QString get_proto_info();
    QString get_server_info();
    QString info();
    QString stat();
    long insert_id();
    void Kill(long PID);
    std::unique_ptr<Recordset> list_dbs(const QString& wild);
    std::unique_ptr<Recordset> list_fields(const QString& table, const QString& wild);
    std::unique_ptr<Recordset> list_processes();
    std::unique_ptr<Recordset> list_tables(const QString& wild);
    long num_fields();
    long num_rows();
    void ping();
    // Runs a statement: a Recordset for a result set, none otherwise or after a failure (reported
    // by message box unless Silent). A lost connection is remade once per call; deadlocks of the
    // built-in batch account are retried.
    std::unique_ptr<Recordset> query(const QString& sql, bool Silent = false);
    // A reading statement whose rows go to onRow one by one as they arrive, decoded (SQL NULL as
    // ""; the view holds only during the call), without the whole result being kept: for long
    // lists. Sent with query's retries and
    // messages. A connection lost after rows have been handed over is remade and the statement
    // sent again from its first row (once per call, as query does) when onRestart is given: it
    // hears of it before the first row comes again, so that the caller drops the rows it took.
    // Without onRestart such a loss is reported, never retried. An error raised by onRow or
    // onRestart stops the reading and reaches the caller. The row count, -1 after a failure.
    // As query with Silent, for a statement the program sends of its own accord (no user asked
    // for it): a failed reconnect shows no connection message either.
    std::unique_ptr<Recordset> queryQuietly(const QString& sql);
    using RowHandler = std::function<void(const RowView& values)>;
    using RestartHandler = std::function<void()>;
    long queryRows(const QString& sql, const RowHandler& onRow, const RestartHandler& onRestart = {},
                   bool Silent = false);
    std::unique_ptr<Recordset> real_query(const QString& query, long Length);
    void Refresh(long refresh_options);
    void select_db(const QString& db);
    void shutdown();
    long thread_id();
    long thread_safe();

    // Stored connection properties.
    QString user() const { return user_; }
    void user(const QString& sUsername) { user_ = sUsername; }
    QString password() const { return password_; }
    void password(const QString& sPassWord) { password_ = sPassWord; }
    QString host() const { return host_; }
    void host(const QString& sHost) { host_ = sHost; }
    long port() const { return port_; }
    void port(long sPORT) { port_ = sPORT; }
    QString db() const { return db_; }
    void db(const QString& sDB) { db_ = sDB; }
    long ClientFlags() const { return clientFlags_; }
    void ClientFlags(long sClientFlags) { clientFlags_ = sClientFlags; }
    QString unix_socket() const { return unixSocket_; }
    void unix_socket(const QString& sUnix_socket) { unixSocket_ = sUnix_socket; }

    // The character set statements cross the library in: the one the server session reads them
    // in, as the server told after the last connect (it may have chosen it itself, unknown to the
    // library); the library's own until then.
    QByteArray characterSetName() const;
    // Escapes text for use inside quotes in a statement on this connection, as
    // mysql_real_escape_string does (quotes doubled instead when the session has
    // NO_BACKSLASH_ESCAPES).
    QString realEscape(const QString& text) const;
    // True when text survives the trip to the server unchanged (every character has a code in
    // the connection's character set).
    bool canEncode(const QString& text) const;
    // True when the last query ended in a failure (reported or silent), as opposed to a statement
    // that simply has no result set.
    bool lastQueryFailed() const { return lastQueryFailed_; }
    // True when the last query or connect was abandoned because the user cancelled the wait.
    bool lastQueryCancelled() const { return lastQueryCancelled_; }
    // What the results of this session (since its last connect) told of a table's text column;
    // nothing when no result held it as a plain column.
    std::optional<ColumnFacts> resultColumn(const QString& database, const QString& table,
                                            const QString& column) const;

private:
    // A call of the client library that waits on the server (the thin members: lists, status,
    // administration), run as the statements are: off the UI thread while a window waits. Not
    // cancellable: some of them change the server.
    template <typename Call>
    auto onServer(Call&& call) -> decltype(call());
    // One attempt at a statement; raises the library's error.
    std::unique_ptr<Recordset> send(const QString& sql);
    void sendRows(const QString& sql, const RowHandler& onRow, long& delivered,
                  std::exception_ptr& handlerError);
    bool connectNow(const ConnectOptions& options);
    // Runs attempt under the retry rules while retryable() allows; false after a failure.
    bool withRetries(const QString& sql, bool Silent, const std::function<void()>& attempt,
                     const std::function<bool()>& retryable);
    // A statement of the connect itself: sent once, never retried, a failure reported.
    std::unique_ptr<Recordset> connectStatement(const QString& sql);
    void reportFailure(const platform::AppError& e, const QString& sql, bool Silent);
    std::unique_ptr<Recordset> takeResult(st_mysql_res* result);
    std::unique_ptr<Recordset> ResultToRecordset();
    QString PtrToStr(const char* text) const;
    QByteArray resultsCharacterSet() const;
    QByteArray encode(const QString& text) const;
    [[noreturn]] void raise(const char* member) const;
    bool reconnect();
    void resetConnection();
    void writeLpid();
    void applyCharacterSet();
    void learnSessionCharacterSets(const SessionOrigin& origin, bool takeRecent);
    void noteResultColumns(st_mysql_res* result);

    st_mysql* mysql_ = nullptr;
    bool connected_ = false;
    st_mysql_res* result_ = nullptr;
    QString user_, password_, host_, db_, unixSocket_;
    long clientFlags_ = 0;
    long port_ = 0;
    unsigned readWriteTimeout_ = 60;
    unsigned connectTimeout_ = ConnectOptions().connectTimeout;
    QString charSet_;              // requested at the last real_connect with one
    QByteArray sessionClient_;     // the session's character_set_client, as the server told
    QByteArray sessionResults_;    // its character_set_results; empty when NULL (then the client's)
    bool sessionLearned_ = false;  // the two above are the server's answer
    bool reconnecting_ = false;
    QHash<QString, ColumnFacts> resultColumns_;  // by "db.table.column", lower case
    bool noErrMsg_ = false;
    bool doMemFree_ = false;
    bool busy_ = false;
    bool lastQueryFailed_ = false;
    bool lastQueryCancelled_ = false;
};

// Whether a server of this version (the "version" variable) gets the "set names" check.
bool NeedsSetNamesCheck(const QString& serverVersion);

}  // namespace db
