// The rows of a result: streamed to a handler as they arrive (queryRows), or stored whole into a
// Recordset; and what a result's field definitions tell of a table's text columns.
#include "db/cMySQL.h"

#include "db/RowTexts.h"
#include "db/cMySQLPrivate.h"
#include "platform/AnsiCodec.h"
#include "platform/ServerWait.h"

#include <mysql.h>

#include <cstring>
#include <exception>
#include <vector>

namespace db {

using detail::attemptProgressed;
using detail::decodeInto;
using detail::isRead;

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

std::unique_ptr<Recordset> cMySQL::takeResult(st_mysql_res* result) {
    if (!result)
        return nullptr;
    // The previous result is released here rather than left behind.
    if (result_)
        mysql_free_result(result_);
    result_ = result;
    return ResultToRecordset();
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

}  // namespace db
