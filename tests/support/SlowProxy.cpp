/*
 * Each accepted client gets a fresh connection to the target and two relay threads, one per
 * direction; only the server-to-client direction sleeps before forwarding. The destructor stops
 * the accept thread first, then shuts down every recorded socket so that blocked recv calls
 * return, joins the relays and only then closes the sockets.
 */
#include "support/SlowProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace support {

namespace {

// Both sides use port 3306; the address is read as dotted IPv4 text.
sockaddr_in endpoint(const QString& address) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(3306);
    inet_pton(AF_INET, address.toLatin1().constData(), &a.sin_addr);
    return a;
}

}  // namespace

SlowProxy::SlowProxy(const QString& address, const QString& target, int delayMs)
    : address_(address), target_(target), delayMs_(delayMs) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in a = endpoint(address_);
    // On failure listener_ goes back to -1, so listening() turns false and no thread starts.
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 16) != 0) {
        ::close(listener_);
        listener_ = -1;
        return;
    }
    acceptor_ = std::thread([this] { acceptLoop(); });
}

SlowProxy::~SlowProxy() {
    // Shutting the listener down makes the blocked accept return an error, which ends acceptLoop.
    stopping_ = true;
    if (listener_ >= 0)
        ::shutdown(listener_, SHUT_RDWR);
    if (acceptor_.joinable())
        acceptor_.join();
    {
        std::lock_guard lock(mutex_);
        for (const int s : sockets_)
            ::shutdown(s, SHUT_RDWR);
    }
    // The acceptor has ended, so threads_ and sockets_ no longer grow while they are walked here.
    for (std::thread& t : threads_)
        t.join();
    for (const int s : sockets_)
        ::close(s);
    if (listener_ >= 0)
        ::close(listener_);
}

void SlowProxy::acceptLoop() {
    while (!stopping_) {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            return;
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in a = endpoint(target_);
        std::lock_guard lock(mutex_);
        sockets_.push_back(client);
        sockets_.push_back(server);
        // On a failed connect both sockets stay in sockets_ for the destructor to close; the
        // client is only shut down and no relay starts.
        if (::connect(server, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            ::shutdown(client, SHUT_RDWR);
            continue;
        }
        threads_.emplace_back([this, client, server] { relay(client, server, 0); });
        threads_.emplace_back([this, client, server] { relay(server, client, delayMs_); });
    }
}

void SlowProxy::relay(int from, int to, int delayMs) {
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        // Every chunk from the server waits delayMs, so a reply that arrives in 3 chunks with a
        // 200 ms delay reaches the client about 600 ms late.
        if (delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        if (::send(to, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) != n)
            break;
    }
    ::shutdown(to, SHUT_WR);
}

}  // namespace support
