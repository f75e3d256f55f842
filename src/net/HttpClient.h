// A blocking HTTP client (libcurl's easy interface). It waits on the calling thread without
// pumping messages, keeps no cache, and gives every request time limits, so that a server that
// accepts a connection and never answers can't freeze the program.
#pragma once

#include <QByteArray>
#include <QString>

namespace net {

// Time limits of one request, in milliseconds: connecting, and how long the transfer may go
// without a byte moving while sending the request and while receiving the reply.
struct HttpLimits {
    int connectMs = 60000;
    int sendMs = 30000;
    int receiveMs = 30000;
};

// The limits every new client starts with (tests lower them to about a second).
HttpLimits DefaultHttpLimits();
void SetDefaultHttpLimits(const HttpLimits& limits);

struct HttpResponse {
    bool ok = false;       // the transfer completed (whatever the status)
    long status = 0;       // HTTP status, 0 when no reply came
    QByteArray body;
    QString error;         // why the transfer failed
};

struct HttpRequestOptions {
    QByteArray userAgent;       // empty: none sent
    bool forceFresh = false;    // ask every cache on the way for a fresh copy
    qsizetype maxBytes = -1;    // stop after this many body bytes (the rest is never read)
};

class HttpClient {
public:
    explicit HttpClient(HttpLimits limits = DefaultHttpLimits());

    // GET, the whole body (or at most options.maxBytes of it).
    HttpResponse get(const QString& url, const HttpRequestOptions& options = {}) const;

    // GET into a file. The file is replaced only after the whole body arrived with a success
    // status; a failed or cut download leaves the previous file as it was.
    bool downloadToFile(const QString& url, const QString& path, const HttpRequestOptions& options = {},
                        QString* error = nullptr) const;

    // The URL as it goes on the wire: bytes that may not appear in a request line (non-ASCII,
    // blanks, controls) are percent-encoded as UTF-8; everything else, "%" included, is kept.
    static QByteArray wireUrl(const QString& url);

private:
    HttpLimits limits_;
};

}  // namespace net
