/*
 * Finds this computer's MAC address and looks up the staff member registered for it in the
 * in-house database. GetMyMacAddress takes the raw address from the test hook when one is set,
 * otherwise from the first suitable adapter, and strips its separators. GetAllowMyPC connects
 * through ConnectInhouseDb, queries user_mac with that address and reports a cancelled wait
 * through its outcome. EscapeSqlText stands apart from the rest.
 */
#include "app/modQuorinDBConsts.h"

#include "BuiltIn.h"
#include "app/modMain.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"

#include <QNetworkInterface>

namespace app {

namespace {

const QString kModule = QStringLiteral("modQuorinDBConsts");

// A function-local static, so the hook exists on first use; while it holds an empty function the
// real adapters are asked.
std::function<std::optional<QString>()>& macSource() {
    static std::function<std::optional<QString>()> source;
    return source;
}

bool HasHardwareAddress(const QNetworkInterface& nic) {
    if (nic.flags().testFlag(QNetworkInterface::IsLoopBack))
        return false;
    const QString mac = nic.hardwareAddress();
    if (mac.isEmpty())
        return false;
    // Interfaces without a real address report all zeros.
    for (const QChar c : mac)
        if (c != u'0' && c != u':' && c != u'-')
            return true;
    return false;
}

// The first adapter, in the system's order, with an IP address and a hardware address.
std::optional<QString> FirstAdapterAddress() {
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        // Interfaces with no IP entries are passed over even when they have a hardware address.
        if (nic.addressEntries().isEmpty() || !HasHardwareAddress(nic))
            continue;
        return nic.hardwareAddress();
    }
    return std::nullopt;
}

}  // namespace

bool ConnectInhouseDb(db::cMySQL& conn) {
    const QString name = QStringLiteral("qv_inhouse");  // account and database
    return conn.real_connect({.host = GetInhouseDbHost(),
                              .user = name,
                              .passwd = QString::fromLatin1(builtin::kInhousePassword),
                              .db = name,
                              // Start-up's three connections come one after another.
                              .takeRecentCharsets = true});
}

void SetMacAddressSource(std::function<std::optional<QString>()> source) { macSource() = std::move(source); }

QString GetMyMacAddress() {
    try {
        // A set hook replaces the adapter query entirely, including its "no adapter" answer.
        const std::optional<QString> raw = macSource() ? macSource()() : FirstAdapterAddress();
        if (!raw)
            return QString();
        QString mac = *raw;
        // For example AA-BB-CC-DD-EE-FF and AA:BB:CC:DD:EE:FF both become AABBCCDDEEFF.
        mac.remove(u'-');
        mac.remove(u':');
        return mac;
    } catch (const std::exception& e) {
        platform::ShowProcError(e, QStringLiteral("GetMyMacAddress"), kModule);
        return QString();
    }
}

QString GetAllowMyPC(platform::WaitOutcome* outcome) {
    // Set up front, so it stays Done when the connection fails or an exception is caught.
    if (outcome)
        *outcome = platform::WaitOutcome::Done;
    try {
        const QString mac = GetMyMacAddress();
        QString userId;
        db::cMySQL conn;
        if (ConnectInhouseDb(conn)) {
            // The address comes from the system, not from the user: inserted as it is.
            const QString sql = QStringLiteral("SELECT user_id FROM user_mac") +
                                QStringLiteral(" WHERE mac_addr = '") + mac + QStringLiteral("'") +
                                QStringLiteral(" AND block = 0");
            auto rs = conn.query(sql, false);
            // Only the current row, the first of the result, is read; with no matching row userId
            // stays empty.
            if (conn.affected_rows() > 0 && rs)
                userId = rs->Fields(QStringLiteral("user_id")).Value();
            db::CloseRecordset(rs);
            conn.free_result();
        }
        // Asked whether or not the connection succeeded; only a cancellation changes the outcome.
        if (outcome && conn.lastQueryCancelled())
            *outcome = platform::WaitOutcome::Cancelled;
        return userId;
    } catch (const std::exception& e) {
        platform::ShowProcError(e, QStringLiteral("GetAllowMyPC"), kModule);
        return QString();
    }
}

QString EscapeSqlText(const QString& text) {
    QString s = text;
    // Everything from the first NUL on is dropped, so text holding a NUL after "ab" becomes "ab".
    const qsizetype nul = s.indexOf(QChar(u'\0'));
    if (nul >= 0)
        s.truncate(nul);
    // Quotes first, then backslashes: the order the statement's reader relies on.
    s.replace(QStringLiteral("'"), QStringLiteral("''"));
    s.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return s;
}

}  // namespace app
