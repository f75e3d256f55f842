// Process start-up and the session globals.
#pragma once

#include <QString>

class Recordset;

namespace app {

// Session globals: written during start-up and login only.
extern QString UpdateServerHost;
extern QString InhouseDbHost;
extern QString AppTitle;
extern QString LoginUserId;
extern QString LoginUserName;

// The entry point's work; returns the process exit code (0 when the main window closed normally).
int Main(int argc, char** argv);

}  // namespace app
