// The session the main window opens at its load step: the program's long-lived session of db/
// (DBInit) on the licensing server, with the account the start-up module chose for that host.
#pragma once

#include <QString>
#include <functional>

namespace stopstatus {

using CredentialSelector = std::function<QString(const QString& host)>;
using SessionOpener = std::function<void(const QString& host)>;

// The licensing server's read replica: the per-user setting ReadReplicaHost (section Config),
// empty when absent; read at each opening, never written.
QString ReadReplicaHostSetting();

// An opener of the licensing session, its reads on the replica ReadReplicaHostSetting() names
// (when it names another host than the licensing server's), with the account the selectors give for the host; a failure
// is reported by DBInit itself and the window goes on, as it always has.
SessionOpener LicensingSessionOpener(CredentialSelector user, CredentialSelector password);

}  // namespace stopstatus
