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
    WSAPOLLFD p{};
    p.fd = static_cast<SOCKET>(socket);
    p.events = forReading ? POLLRDNORM : POLLWRNORM;
    return WSAPoll(&p, 1, ms);
#else
    pollfd p{};
    p.fd = static_cast<int>(socket);
    p.events = forReading ? POLLIN : POLLOUT;
    const int r = ::poll(&p, 1, ms);
    return r < 0 && errno == EINTR ? 0 : r;
#endif
}

}  // namespace db
