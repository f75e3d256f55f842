// cMySQL's connection record: made, closed and made afresh, and the text that crosses it, encoded
// and decoded in the character sets the session uses. Connecting is in cMySQLConnect.cpp, the
// statements in cMySQLQuery.cpp, their rows and results in cMySQLRows.cpp, the thin calls of the
// library in cMySQLCalls.cpp.
#include "db/cMySQL.h"

#include "db/cMySQLPrivate.h"
#include "platform/AnsiCodec.h"
#include "platform/AppError.h"

#include <mysql.h>

#include <cstring>

namespace db {

using detail::decodeInto;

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

}  // namespace db
