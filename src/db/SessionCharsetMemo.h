// What a server just told of a new session's character sets, kept for a second. Start-up opens
// three short connections to the in-house server as the same account one after the other; the
// second and third start alike, so they need not ask again. A reconnect never takes a kept answer:
// the server may set a session's character set itself (init_connect) and may have been changed
// since.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace db {

struct SessionCharsets {
    QByteArray client;   // character_set_client
    QByteArray results;  // character_set_results; empty when NULL
};

// What makes two new sessions start alike: the server, the account, the database and the
// character set the program asked for.
struct SessionOrigin {
    QString host;
    long port = 0;  // 0: the library's default
    QString unixSocket;
    QString user;
    QString db;
    QString requestedCharset;
    bool operator==(const SessionOrigin&) const = default;
};

// The answer told for a session of this origin within the last second, if any.
std::optional<SessionCharsets> RecentSessionCharsets(const SessionOrigin& origin);
// Keeps what the server told for a new session of this origin.
void RememberSessionCharsets(const SessionOrigin& origin, const SessionCharsets& sets);

}  // namespace db
