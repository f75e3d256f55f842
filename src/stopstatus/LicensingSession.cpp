#include "stopstatus/LicensingSession.h"

#include "db/modMySQL_Func.h"

namespace stopstatus {

SessionOpener LicensingSessionOpener(CredentialSelector user, CredentialSelector password) {
    return [user = std::move(user), password = std::move(password)](const QString& host) {
        db::DBInit(host, user ? user(host) : QString(), password ? password(host) : QString(),
                   QStringLiteral("app_admin"), QString(), 0, QStringLiteral("euckr"));
    };
}

}  // namespace stopstatus
