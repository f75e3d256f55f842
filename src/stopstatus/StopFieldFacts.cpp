#include "stopstatus/StopFieldFacts.h"

#include "db/Recordset.h"
#include "db/cMySQL.h"
#include "platform/AppError.h"
#include "util/VbConvert.h"

#include <QHash>

namespace stopstatus {

namespace {

const QString kLookup = QStringLiteral(
    "SELECT COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH, CHARACTER_SET_NAME FROM information_schema.COLUMNS"
    " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'app_priv' AND COLUMN_NAME IN ('stopname', "
    "'stop_reason')");

struct Asked {
    const db::cMySQL* connection = nullptr;
    long threadId = 0;
    QHash<QString, StopFieldFacts> facts;  // by lower-case column name
};

Asked& asked() {
    static Asked a;
    return a;
}

// The server's id of the connection, 0 while it has none.
long connectionId(db::cMySQL& c) {
    try {
        return c.thread_id();
    } catch (const platform::AppError&) {
        return 0;
    }
}

}  // namespace

std::optional<StopFieldFacts> StopFieldFactsFor(db::cMySQL& connection, const QString& column) {
    // The list's own result told the column's width, and, where the session takes results
    // unconverted, its character set too: then there is nothing to ask. Otherwise the character
    // set is only to be had from the column's definition.
    const std::optional<db::ColumnFacts> seen =
        connection.resultColumn(connection.db(), QStringLiteral("app_priv"), column);
    if (seen && seen->columnsOwnCharset)
        return StopFieldFacts{static_cast<int>(seen->maxChars), seen->charset};

    Asked& a = asked();
    const long id = connectionId(connection);
    if (a.connection != &connection || a.threadId != id || id == 0) {
        std::unique_ptr<db::Recordset> rs = connection.query(kLookup, false);
        if (connection.lastQueryFailed())
            return std::nullopt;
        a.facts.clear();
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            StopFieldFacts f;
            f.maxChars = static_cast<int>(util::Val(rs->Fields(1).Value()));
            f.charset = rs->Fields(2).Value().toLatin1();
            a.facts.insert(rs->Fields(0).Value().toLower(), f);
        }
        // A reconnect inside the query gave the connection a new id: remember that one.
        a.connection = &connection;
        a.threadId = connectionId(connection);
    }
    return a.facts.value(column.toLower());
}

}  // namespace stopstatus
