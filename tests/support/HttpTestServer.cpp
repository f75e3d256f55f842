/*
 * Serves canned HTTP replies on a loopback port chosen by the system, so tests can talk to a real
 * server. The constructor binds and starts an accept thread that polls every 50 ms. Each accepted
 * socket gets its own thread, which runs serveOne repeatedly: read a request head, record it, look
 * up the reply by decoded path under the mutex, and send it. stopping_ together with the condition
 * variable releases hanging, stalled and trickling replies. The destructor sets stopping_, joins
 * the accept thread and then every connection thread.
 */
#include "support/HttpTestServer.h"

#include <QUrl>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace support {

namespace {

// The few socket calls that differ between Winsock and POSIX.
#ifdef _WIN32
using SocketLength = int;
// MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising SIGPIPE in the
// test process.
constexpr int kNoSigPipe = 0;  // Winsock raises no signal on a closed peer
int pollSockets(pollfd* fds, int count, int ms) { return ::WSAPoll(fds, ULONG(count), ms); }
void closeSocket(qintptr fd) { ::closesocket(SOCKET(fd)); }
qintptr newSocket() {
    // Winsock is started once per process, on the first socket created.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started ? qintptr(::socket(AF_INET, SOCK_STREAM, 0)) : -1;
}
// accept cannot set non-blocking mode here, so the accepted socket is switched afterwards.
qintptr acceptSocket(qintptr listenFd) {
    const SOCKET fd = ::accept(SOCKET(listenFd), nullptr, nullptr);
    u_long nonBlocking = 1;
    if (fd != INVALID_SOCKET)
        ::ioctlsocket(fd, FIONBIO, &nonBlocking);
    return qintptr(fd);
}
bool validSocket(qintptr fd) { return SOCKET(fd) != INVALID_SOCKET; }
bool wouldBlock() { return ::WSAGetLastError() == WSAEWOULDBLOCK; }
#else
using SocketLength = socklen_t;
constexpr int kNoSigPipe = MSG_NOSIGNAL;
int pollSockets(pollfd* fds, int count, int ms) { return ::poll(fds, nfds_t(count), ms); }
void closeSocket(qintptr fd) { ::close(int(fd)); }
qintptr newSocket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }
qintptr acceptSocket(qintptr listenFd) {
    return ::accept4(int(listenFd), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
}
bool validSocket(qintptr fd) { return fd >= 0; }
bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }
#endif

// Statuses other than these four get the generic phrase "Status".
QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Connections are non-blocking: a client that stops reading must not hold a connection thread
// in send() forever, or the destructor, which joins every connection thread, never returns.
bool sendAll(qintptr fd, const char* data, qsizetype size, const std::atomic_bool& stopping) {
    while (size > 0) {
        // Each call sends at most 2^30 bytes so the length fits in an int.
        const auto n = ::send(fd, data, int(qMin<qsizetype>(size, 1 << 30)), kNoSigPipe);
        // A full send buffer waits up to 50 ms for the socket to become writable and retries,
        // unless the server is stopping.
        if (n < 0 && wouldBlock()) {
            if (stopping)
                return false;
            pollfd p{decltype(pollfd::fd)(fd), POLLOUT, 0};
            pollSockets(&p, 1, 50);
            continue;
        }
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Drops the query and decodes percent escapes as UTF-8. For example, "/a%20b?x=1" gives "/a b".
QString pathOf(const QByteArray& target) {
    QByteArray path = target;
    const qsizetype q = path.indexOf('?');
    if (q >= 0)
        path.truncate(q);
    return QUrl::fromPercentEncoding(path);
}

}  // namespace

QByteArray HttpTestServer::Request::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// Binding port 0 lets the system pick a free port, which getsockname then reads back into port_.
HttpTestServer::HttpTestServer() {
    listenFd_ = newSocket();
    if (!validSocket(listenFd_))
        throw std::runtime_error("HttpTestServer: socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    SocketLength len = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        closeSocket(listenFd_);
        throw std::runtime_error("HttpTestServer: bind/listen failed");
    }
    port_ = ntohs(addr.sin_port);
    // Started last, once the socket and port are set.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

// stopping_ is set under the mutex so that a connection thread between checking the predicate and
// waiting cannot miss the notify.
HttpTestServer::~HttpTestServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    // The accept loop is the only code that adds to connections_. After it is joined, the vector
    // no longer changes and can be walked without the lock.
    acceptThread_.join();
    // No new connection threads appear once the accept loop has ended.
    for (auto& t : connections_)
        t.join();
    closeSocket(listenFd_);
}

QString HttpTestServer::hostPort() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

QString HttpTestServer::url(const QString& path) const {
    return QStringLiteral("http://") + hostPort() + path;
}

void HttpTestServer::serve(const QString& path, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
}

void HttpTestServer::serve(const QString& path, int status, const QByteArray& body) {
    Reply r;
    r.status = status;
    r.body = body;
    serve(path, std::move(r));
}

void HttpTestServer::hang(const QString& path) {
    Reply r;
    r.hang = true;
    serve(path, std::move(r));
}

void HttpTestServer::clear() {
    std::lock_guard lock(mutex_);
    replies_.clear();
    requests_.clear();
}

std::vector<HttpTestServer::Request> HttpTestServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

QStringList HttpTestServer::requestLines() const {
    QStringList lines;
    for (const auto& r : requests())
        lines.append(QString::fromUtf8(r.line));
    return lines;
}

// A negative ms waits until the server stops. Otherwise it waits up to ms and returns whether the
// server stopped in that time.
bool HttpTestServer::waitForStop(int ms) {
    std::unique_lock lock(mutex_);
    if (ms < 0) {
        stopped_.wait(lock, [this] { return stopping_.load(); });
        return true;
    }
    return stopped_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
}

// The 50 ms poll lets the loop notice stopping_ while no client connects.
void HttpTestServer::acceptLoop() {
    while (!stopping_) {
        pollfd p{decltype(pollfd::fd)(listenFd_), POLLIN, 0};
        if (pollSockets(&p, 1, 50) <= 0)
            continue;
        const qintptr fd = acceptSocket(listenFd_);
        if (!validSocket(fd))
            continue;
        connections_.emplace_back([this, fd] {
            handle(fd);
            closeSocket(fd);
        });
    }
}

// pending carries the bytes that followed one request head into the next call, so pipelined
// requests on a kept connection are not lost.
void HttpTestServer::handle(qintptr fd) {
    ++connectionsAccepted_;
    QByteArray pending;
    while (serveOne(fd, pending) && keepAlive_ && !stopping_) {}
}

bool HttpTestServer::serveOne(qintptr fd, QByteArray& pending) {
    // Read the request head; give up when the server stops or the client goes.
    QByteArray head = std::move(pending);
    pending.clear();
    while (!head.contains("\r\n\r\n")) {
        pollfd p{decltype(pollfd::fd)(fd), POLLIN, 0};
        const int ready = pollSockets(&p, 1, 50);
        if (stopping_)
            return false;
        if (ready <= 0)
            continue;
        char buf[4096];
        const auto n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && wouldBlock())
            continue;
        if (n <= 0)
            return false;
        head.append(buf, n);
    }
    // Whatever came after the blank line is kept for the next request on this connection.
    pending = head.mid(head.indexOf("\r\n\r\n") + 4);
    head.truncate(head.indexOf("\r\n\r\n"));

    Request request;
    // Splitting on '\n' and trimming also removes the '\r' of each CRLF. The target is the second
    // word of the request line, or empty if there is none.
    const QList<QByteArray> lines = head.split('\n');
    request.line = lines.value(0).trimmed();
    request.target = request.line.split(' ').value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines without a name before a colon are skipped.
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }

    Reply reply;
    reply.status = 404;
    reply.body = "not found";
    {
        std::lock_guard lock(mutex_);
        // Every request is recorded, including those for unknown paths that get the 404.
        requests_.push_back(request);
        auto it = replies_.find(pathOf(request.target));
        if (it != replies_.end())
            reply = it->second;
    }

    // The hang ends only when the server stops. Returning false then closes the connection.
    if (reply.hang) {
        waitForStop(-1);
        return false;
    }
    // The connection stays open for the next request when the server keeps connections, the
    // reply's end is announced and the client didn't ask to close.
    const bool keep = keepAlive_ && reply.contentLength && reply.stallAfter < 0 &&
                      request.header("Connection").compare("close", Qt::CaseInsensitive) != 0;
    QByteArray headers = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) +
                         "\r\nContent-Type: " + reply.contentType;
    // Without Content-Length the client can only find the body's end when the connection closes,
    // which is why keep is false in that case.
    if (reply.contentLength)
        headers += "\r\nContent-Length: " + QByteArray::number(reply.body.size());
    headers += keep ? "\r\n\r\n" : "\r\nConnection: close\r\n\r\n";
    if (!sendAll(fd, headers.constData(), headers.size(), stopping_))
        return false;
    // Clamps to what remains of the body. For example, a 10-byte body at from = 8 with n = 4 sends
    // 2 bytes. Only bytes actually sent are added to bodyBytesSent_.
    const auto sendBody = [&](qsizetype from, qsizetype n) {
        n = qMax<qsizetype>(0, qMin(n, reply.body.size() - from));
        if (!sendAll(fd, reply.body.constData() + from, n, stopping_))
            return false;
        bodyBytesSent_ += n;
        return true;
    };
    // A stalled transfer sends its first stallAfter bytes and then holds the connection until the
    // server stops.
    if (reply.stallAfter >= 0) {
        sendBody(0, reply.stallAfter);
        waitForStop(-1);
        return false;
    }
    if (reply.trickleBytes <= 0)
        return sendBody(0, reply.body.size()) && keep;
    // A piece at a time until the body is sent, the client goes or the server stops.
    for (qsizetype sent = 0;; sent += reply.trickleBytes) {
        if (!sendBody(sent, reply.trickleBytes))
            return false;
        if (sent + reply.trickleBytes >= reply.body.size())
            return keep;
        if (waitForStop(reply.trickleEveryMs))
            return false;
    }
}

}  // namespace support
