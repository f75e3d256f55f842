// What the licensing server says of the stop text fields of app_priv (stopname, stop_reason):
// how many characters each holds and in which character set, so that typed text is refused by
// the real database's rules rather than by the demo schema's.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace db {
class cMySQL;
}

namespace stopstatus {

struct StopFieldFacts {
    int maxChars = 0;    // 0: the server gave no length
    QByteArray charset;  // empty: the server gave none
};

// The facts of app_priv's column in the connection's database: from the field definitions of the
// session's own results when they hold the column in its own character set, else asked once per
// connection (a new session or a reconnect asks again); nothing when the server can't be asked
// (the connection has reported why, as for any statement).
std::optional<StopFieldFacts> StopFieldFactsFor(db::cMySQL& connection, const QString& column);

}  // namespace stopstatus
