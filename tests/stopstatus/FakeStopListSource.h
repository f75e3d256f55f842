// A stop-list source of the test's own: rows, trend groups and text rules it is given, the writes
// it is sent recorded. The main window and its breakdown run on it without a server.
#pragma once

#include "stopstatus/StopListColumns.h"
#include "stopstatus/StopListSource.h"

#include "db/RowTexts.h"
#include "platform/AnsiCodec.h"

#include <QStringList>
#include <vector>

namespace stopstatus_test {

class FakeStopListSource : public stopstatus::StopListSource {
public:
    struct Write {
        stopstatus::StopKey key;
        stopstatus::StopField field;
        QString value;
    };

    // A listed row: every field empty but those given.
    struct Row {
        QString appId, appName, userId, fee, handler, reason, except = QStringLiteral("0");
    };
    void addRow(const Row& r) {
        using namespace stopstatus::columns;
        QStringList fields(kFieldCount);
        fields[fAppId] = r.appId;
        fields[fAppName] = r.appName;
        fields[fUserId] = r.userId;
        fields[fMonFee] = r.fee;
        fields[fStopName] = r.handler;
        fields[fStopReason] = r.reason;
        fields[fStopExcept] = r.except;
        rows.push_back(fields);
    }

    QString server() const override { return QStringLiteral("fake.server"); }

    long readList(const QString& sql, const RowSink& takeRow, const std::function<void()>&) override {
        listReads << sql;
        if (failList)
            return -1;
        platform::CharsetDecoder utf8("utf8mb4");
        for (const QStringList& fields : rows) {
            db::RowTexts row;
            for (const QString& f : fields) {
                const QByteArray bytes = f.toUtf8();
                row.add(bytes.constData(), size_t(bytes.size()), utf8);
            }
            row.endRow();
            takeRow(row.row(0));
        }
        return long(rows.size());
    }

    std::optional<std::vector<stopstatus::TrendGroup>> readTrend(const QString& sql) override {
        trendReads << sql;
        return trend;
    }

    long writeStopField(const stopstatus::StopKey& key, stopstatus::StopField field,
                        const QString& value) override {
        writes.push_back({key, field, value});
        return writeResult;
    }

    std::optional<stopstatus::StopTextRules> textRules(stopstatus::StopField) override { return rules; }

    // Claims: othersClaim holds the user ids another staff member claims; this session's claims
    // are kept in ours. claimsAvailable false: a server without them.
    stopstatus::ClaimAnswer claim(const stopstatus::StopKey& key) override {
        claimCalls << key.userId;
        if (!claimsAvailable)
            return {};
        if (othersClaim.contains(key.userId))
            return {stopstatus::ClaimAnswer::Outcome::HeldByOther, holder};
        ours << key.userId;
        return {stopstatus::ClaimAnswer::Outcome::Taken, QString()};
    }
    void releaseClaim(const stopstatus::StopKey& key) override {
        releases << key.userId;
        ours.removeAll(key.userId);
    }
    std::optional<std::vector<bool>> claimedByOthers(const std::vector<stopstatus::StopKey>& keys) override {
        ++claimQuestions;
        if (!claimsAvailable)
            return std::nullopt;
        std::vector<bool> held;
        for (const stopstatus::StopKey& k : keys)
            held.push_back(othersClaim.contains(k.userId));
        return held;
    }
    long claimConnection() override { return connection; }

    std::vector<QStringList> rows;  // by stopstatus::columns::Field
    bool failList = false;
    std::optional<std::vector<stopstatus::TrendGroup>> trend = std::vector<stopstatus::TrendGroup>{};
    long writeResult = 1;
    std::optional<stopstatus::StopTextRules> rules = stopstatus::StopTextRules{50, {"utf8mb4"}};

    QStringList listReads, trendReads;
    std::vector<Write> writes;

    bool claimsAvailable = true;
    QStringList othersClaim;  // user ids
    QString holder;
    long connection = 1;
    QStringList ours, claimCalls, releases;
    int claimQuestions = 0;
};

}  // namespace stopstatus_test
