// A small real HTTP/1.1 server on loopback for tests: binds an ephemeral port, serves canned
// replies per path on its own thread (so a blocking client on the GUI thread can talk to it),
// records every request, counts connections, and can accept a request and never answer it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace support {

class HttpTestServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/plain";
        // Accept the request and never answer (until the server stops).
        bool hang = false;
        // Send the headers and this many bytes of the body, then wait without end: a transfer
        // that stalls half-way. Negative: send the whole body.
        int stallAfter = -1;
        // Send the body in pieces of this many bytes, one every trickleEveryMs (0: at once).
        int trickleBytes = 0;
        int trickleEveryMs = 0;
        // Announce the body's length; without it the body ends where the connection closes.
        bool contentLength = true;
    };

    struct Request {
        QByteArray line;    // "GET /path?query HTTP/1.1"
        QByteArray target;  // "/path?query", as sent
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray header(const QByteArray& name) const;  // first match, case-insensitive
    };

    HttpTestServer();   // listens on 127.0.0.1, port 0
    ~HttpTestServer();  // stops, releasing any hanging connection
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int port() const { return port_; }
    // "127.0.0.1:port", as a host setting of the program takes it.
    QString hostPort() const;
    // "http://127.0.0.1:port" + path.
    QString url(const QString& path) const;

    // Replies by path (the request target without its query, percent-decoded as UTF-8, so a
    // path may be registered in plain Korean). An unknown path gets 404.
    void serve(const QString& path, Reply reply);
    void serve(const QString& path, int status, const QByteArray& body);
    void hang(const QString& path);
    void clear();

    std::vector<Request> requests() const;
    QStringList requestLines() const;
    // Body bytes sent so far, over all requests.
    qsizetype bodyBytesSent() const { return bodyBytesSent_; }
    // Keep each connection open for further requests after a reply whose length was announced
    // (HTTP/1.1's persistent connections); by default every reply closes its connection.
    void setKeepAlive(bool keep) { keepAlive_ = keep; }
    // Connections accepted so far.
    int connectionsAccepted() const { return connectionsAccepted_; }

private:
    void acceptLoop();
    void handle(qintptr fd);
    bool serveOne(qintptr fd, QByteArray& pending);  // true when the connection may serve another
    bool waitForStop(int ms);                        // true once the server stops

    qintptr listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<qsizetype> bodyBytesSent_{0};
    std::atomic<bool> keepAlive_{false};
    std::atomic<int> connectionsAccepted_{0};
    std::thread acceptThread_;
    std::vector<std::thread> connections_;

    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    std::map<QString, Reply> replies_;
    std::vector<Request> requests_;
};

}  // namespace support
