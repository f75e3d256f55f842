#include "stopstatus/LicensingSession.h"

#include "db/modMySQL_Func.h"
#include "platform/AppInfo.h"
#include "platform/Settings.h"

namespace stopstatus {

QString ReadReplicaHostSetting() {
    return platform::GetSetting(platform::AppInfo::title(), QStringLiteral("Config"),
                                QStringLiteral("ReadReplicaHost"))
        .trimmed();
}

SessionOpener LicensingSessionOpener(CredentialSelector user, CredentialSelector password) {
    return [user = std::move(user), password = std::move(password)](const QString& host) {
        // The replica takes the reads when one is named other than the licensing server itself
        // (DBInit makes no second connection to the same host).
        db::DBInit(host, user ? user(host) : QString(), password ? password(host) : QString(),
                   QStringLiteral("app_admin"), ReadReplicaHostSetting(), 0, QStringLiteral("euckr"));
    };
}

}  // namespace stopstatus
