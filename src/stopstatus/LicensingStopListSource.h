// The stop list's data on the program's long-lived database session (db/modMySQL_Func): reads on
// the session's read connection, the stop fields written on its writing connection, failures
// reported by the session helpers with their reconnect rules. The session must be open (DBInit)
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

}  // namespace stopstatus
