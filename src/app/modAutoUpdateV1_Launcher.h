// The auto-update launcher of the start-up: brings the version checker up to date, runs it,
// and hands a newer build of the program over to the file changer.
#pragma once

#include <QString>

namespace app {

inline constexpr char kCheckerFile[] = "AutoVersionCheckerV1.exe";
inline constexpr char kFileChangerFile[] = "filechanger.exe";

// Runs one update pass. Returns false whenever start-up is to go on; a hand-over to the file
// changer ends the process instead of returning (platform::EndProcess).
bool RunAutoUpdate(bool SkipSelfUpdate);

// Downloads the version checker and the file changer when the update server has a newer
// checker. True when the checker is current or was updated.
bool AutoUpdaterSelfUpdate();

// "http://" + UpdateServerHost + "/download/자동업데이트_v1/", with the folder name
// percent-encoded as UTF-8.
QString UpdateBaseUrlFor(const QString& host);
// The base URL AutoUpdaterSelfUpdate computed last (empty before).
QString UpdateBaseUrl();

}  // namespace app
