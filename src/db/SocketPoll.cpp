#include "db/SocketPoll.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <cerrno>
#include <poll.h>
#endif

namespace db {

int PollSocket(my_socket socket, bool forReading, int ms) {
#ifdef _WIN32
    // select, as the library's own wait does on Windows: WSAPoll does not report a failed
    // connection on every Windows. A socket in the exception set failed (a refused connect).
    fd_set ready, failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(socket, &ready);
    FD_SET(socket, &failed);
    timeval limit{ms / 1000, (ms % 1000) * 1000};
    const int r = select(0, forReading ? &ready : nullptr, forReading ? nullptr : &ready, &failed, &limit);
    if (r > 0 && FD_ISSET(socket, &failed)) {
        int error = 0;
        int length = sizeof error;
        if (getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) !=
            SOCKET_ERROR)
            WSASetLastError(error);
        return -1;
    }
    return r == SOCKET_ERROR ? -1 : r;
#else
    pollfd p{};
    p.fd = static_cast<int>(socket);
    p.events = forReading ? POLLIN : POLLOUT;
    const int r = ::poll(&p, 1, ms);
    return r < 0 && errno == EINTR ? 0 : r;
#endif
}

int SocketWaitEnded() {
#ifdef _WIN32
    WSASetLastError(WSAETIMEDOUT);
    return -1;
#else
    return 0;
#endif
}

void RouteSocketWaitsToIoWait(my_socket socket) {
#ifdef _WIN32
    // Non-blocking: a read with nothing to read fails with WSAEWOULDBLOCK, which the library
    // answers by waiting through MARIADB_OPT_IO_WAIT, as it does on Linux.
    u_long nonBlocking = 1;
    ioctlsocket(socket, FIONBIO, &nonBlocking);
#else
    (void)socket;  // already so: the library reads and writes with MSG_DONTWAIT
#endif
}

}  // namespace db
