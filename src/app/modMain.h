// Process start-up and the session globals.
#pragma once

#include <QString>

namespace db {
class Recordset;
}

namespace app {

// Session globals: written during start-up and login only.
extern QString UpdateServerHost;
extern QString InhouseDbHost;
extern QString AppTitle;
extern QString LoginUserId;
extern QString LoginUserName;

// The entry point: makes the QApplication, runs StartUp and, when start-up leaves a window open,
// the event loop. Returns the process exit code.
int Main(int argc, char** argv);
// The start-up steps, run with the QApplication that exists. Failures end the process through
// platform::EndProcess after their message; otherwise the exit code for a quiet end (0) or
// -1 when a window is open and the event loop should run.
int StartUp();
// Lets go of the single-instance lock that StartUp took (at the end of the process, or of a test).
void ReleaseInstance();

// Shows the login window modally; true when a staff member logged in. The window is gone after.
bool RunLogin();
// Opens the main window (modeless) with this module's credential selectors.
void OpenMainWindow();

// True when the in-house database says the system is enabled; otherwise reports and returns false.
bool CheckSystemFlag();
// Copies "id" and "name" of the login row into LoginUserId/LoginUserName.
bool CheckLogin(const db::Recordset& rs);
QString GetInhouseDbHost();
// Credentials of the licensing database for a server address (compared literally).
QString GetDbUserForServer(const QString& host);
QString GetDbPasswordForServer(const QString& host);

}  // namespace app
