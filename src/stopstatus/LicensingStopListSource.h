// The stop list's data on the program's long-lived database session (db/modMySQL_Func): reads on
// the session's read connection, the stop fields written on its writing connection, failures
// reported by the session helpers with their reconnect rules. Claims are named locks of the
// server (GET_LOCK) on the writing connection, which the server drops with the connection; a
// server that has none or refuses them is said once in the log and the source works without
// claims from then on. The session must be open (DBInit)
// before the first call; a call without one raises.
#pragma once

#include "stopstatus/StopListSource.h"

#include <memory>

namespace db {
class cMySQL;
}

namespace stopstatus {

std::shared_ptr<StopListSource> LicensingStopListSource();

// " WHERE user_id = '<id>' and app_id = <n>" for the privilege, the user id escaped for the
// connection; raises when the id can't be sent as it is.
QString BuildKeyWhere(db::cMySQL& connection, const StopKey& key);

// The name of the server lock that claims a privilege of a database: a fixed prefix and a hash of
// the key as the database compares it (trailing blanks and letter case ignored), within the
// server's 64 characters whatever the user id's length.
QString ClaimName(const QString& database, const StopKey& key);

}  // namespace stopstatus
