#include "stopstatus/LicensingStopListSource.h"

#include "stopstatus/StopFieldFacts.h"

#include "db/Recordset.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "util/VbConvert.h"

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
};

}  // namespace

std::shared_ptr<StopListSource> LicensingStopListSource() { return std::make_shared<SessionSource>(); }

QString BuildKeyWhere(db::cMySQL& connection, const StopKey& key) {
    return QStringLiteral(" WHERE user_id = '") + escaped(connection, key.userId) +
           QStringLiteral("' and app_id = ") + key.appId;
}

}  // namespace stopstatus
