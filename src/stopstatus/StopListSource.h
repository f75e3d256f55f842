// Where the stop list's data comes from and where its edits go: the list's rows, the trend's
// groups, the writes of the stop fields and what the server says of the stop texts. The main
// window is handed one (the licensing session's, LicensingStopListSource.h), so that everything it
// does with the list can also run on a source of a test's own, without a server.
#pragma once

#include "stopstatus/StopTrend.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class RowView;
}

namespace stopstatus {

// The privilege a listed row stands for, as the list shows its key.
struct StopKey {
    QString userId;  // as listed (blanks kept: the database compares them itself)
    QString appId;   // a plain whole number
};

// The fields of app_priv the list's edits write.
enum class StopField {
    Handler,  // stopname (column 51)
    Reason,   // stop_reason (column 52)
    Except,   // stopexcept (column 53)
};

// What a stop text must satisfy to be stored exactly: at most maxChars characters (0: no length
// given), and every character in each of the character sets (the column's and the connection's).
struct StopTextRules {
    int maxChars = 0;
    QList<QByteArray> charsets;
};

// What a claim on a privilege came to. A claim marks a privilege as being worked on (its stop
// text box or the call script open) by one staff member; it ends with its holder's connection, so
// it never outlives a program that ended, crashed or lost the server.
struct ClaimAnswer {
    enum class Outcome {
        Taken,        // this session holds it now
        HeldByOther,  // another session holds it
        Unavailable,  // the server gives no claims (or the question failed): work as without them
    };
    Outcome outcome = Outcome::Unavailable;
    QString holder;  // HeldByOther: who holds it, where the server could say; else empty
};

class StopListSource {
public:
    using RowSink = std::function<void(const db::RowView& values)>;

    virtual ~StopListSource() = default;

    // The server's address, as the notice of a wait names it.
    virtual QString server() const = 0;

    // Runs a statement that selects the stop list's fields (BuildStopListSql's) and hands each
    // row to takeRow as it comes, on the calling thread. startAgain: the statement goes again
    // from its first row (the connection was lost and remade); the rows handed over before are
    // void. Returns the rows read, -1 after a failing statement (reported by the source).
    virtual long readList(const QString& sql, const RowSink& takeRow,
                          const std::function<void()>& startAgain) = 0;

    // Runs the trend's aggregate statement (BuildStopTrendSql's); nothing after a failing one
    // (reported by the source).
    virtual std::optional<std::vector<TrendGroup>> readTrend(const QString& sql) = 0;

    // Writes one stop field of one privilege. Returns the rows the server changed; 0 or less
    // when nothing changed or the statement failed (reported by the source). A value that can't
    // be sent as it is raises (kErrInvalidCall) and nothing is sent.
    virtual long writeStopField(const StopKey& key, StopField field, const QString& value) = 0;

    // The rules of a stop text field as the server declares them; nothing when it could not be
    // asked (reported by the source).
    virtual std::optional<StopTextRules> textRules(StopField field) = 0;

    // While the reads go to another server than the one named for them (the licensing server in
    // place of its read replica, which could not serve them): a short note saying so for the
    // window's status area; empty otherwise.
    virtual QString readNote() const { return QString(); }

    // --- Claims (a source without them works as before: nothing is ever claimed) ---

    // Claims the privilege for this session without waiting; a claim this session holds already
    // stays as it is (Taken), so that asking again tells whether it still stands.
    virtual ClaimAnswer claim(const StopKey& /*key*/) { return {}; }
    // Gives up this session's claim on the privilege (none held: nothing happens).
    virtual void releaseClaim(const StopKey& /*key*/) {}
    // For each key, whether another session claims it, asked in one question; nothing when
    // claims are unavailable or the question failed.
    virtual std::optional<std::vector<bool>> claimedByOthers(const std::vector<StopKey>& /*keys*/) {
        return std::nullopt;
    }
    // The connection the claims are held on; a new value means the connection was made anew and
    // the claims taken before went with the old one.
    virtual long claimConnection() { return 0; }
};

}  // namespace stopstatus
