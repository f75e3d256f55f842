// The waits on a connection's socket, apart from the connection's own code so that the system's
// socket header (on Windows, with the whole Windows API and its macros) goes nowhere else.
#pragma once

#include <mysql.h>

namespace db {

// Waits up to `ms` for the socket to be readable (or writable): above 0 when it is, 0 when the
// time is up or the wait was interrupted, below 0 on a failure (a refused connection among them).
int PollSocket(my_socket socket, bool forReading, int ms);

// What the client library must hear when a wait ends without the socket being ready (its time is
// up, or it was abandoned): 0; on Windows an error with WSAETIMEDOUT, since the library's connect
// there takes any answer but an error as connected.
int SocketWaitEnded();

// Makes the client library's reads and writes on a connected socket come to its wait function
// (MARIADB_OPT_IO_WAIT), where a cancel and the attempt's limit end them. The library leaves the
// socket blocking once connected: on Linux it reads with MSG_DONTWAIT all the same, but on
// Windows a read would block inside the system until the socket's own time limit, deaf to both.
void RouteSocketWaitsToIoWait(my_socket socket);

}  // namespace db
