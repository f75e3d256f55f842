// A blocking HTTP client (libcurl's easy interface). A request waits off the UI thread while a
// window waits (platform::RunServerWait) and can then be cancelled; it keeps no cache, and gives every request time limits, so that a server that
// accepts a connection and never answers, or answers a byte at a time, can't freeze the program.
// Connections are kept for the next request, by any client object, where the server allows it.
#pragma once

#include <QByteArray>
#include <QString>

namespace net {

// Limits of one request, times in milliseconds: connecting, and how long the transfer may go
// without a byte moving while sending the request and while receiving the reply. A byte now and
// then keeps those from expiring, so a text reply (get) also has a limit on its whole time, and
// a download, which may take long on a slow line, a minimum rate instead.
struct HttpLimits {
    int connectMs = 60000;
    int sendMs = 30000;
    int receiveMs = 30000;
    int totalMs = 60000;           // get: the whole request, connecting included
    int minBytesPerSecond = 1024;  // downloadToFile: fewer bytes than this rate allows over
    int minRateWindowMs = 30000;   // a stretch of this length abandon the download
};

// The limits every new client starts with (tests lower them to about a second).
HttpLimits DefaultHttpLimits();
void SetDefaultHttpLimits(const HttpLimits& limits);

struct HttpResponse {
    bool ok = false;  // the transfer completed (whatever the status)
    long status = 0;  // HTTP status, 0 when no reply came
    QByteArray body;
    QByteArray contentType;  // the Content-Type header as sent, empty when there was none
    QString error;           // why the transfer failed
    bool cancelled = false;  // the user cancelled the wait (platform::RunServerWait)
};

struct HttpRequestOptions {
    QByteArray userAgent;        // empty: none sent
    bool forceFresh = false;     // ask every cache on the way for a fresh copy
    qsizetype maxBytes = -1;     // stop after this many body bytes (the rest is never read)
    qsizetype refuseAbove = -1;  // a longer body fails the request (nothing of it is kept)
};

class HttpClient {
public:
    explicit HttpClient(HttpLimits limits = DefaultHttpLimits());

    // GET, the whole body (or at most options.maxBytes of it), within limits.totalMs.
    HttpResponse get(const QString& url, const HttpRequestOptions& options = {}) const;

    // GET into a file. The file is replaced only after the whole body arrived with a success
    // status; a failed, cut or too slow download leaves the previous file as it was.
    bool downloadToFile(const QString& url, const QString& path, const HttpRequestOptions& options = {},
                        QString* error = nullptr) const;

    // The URL as it goes on the wire: bytes that may not appear in a request line (non-ASCII,
    // blanks, controls) are percent-encoded as UTF-8; everything else, "%" included, is kept.
    static QByteArray wireUrl(const QString& url);

private:
    HttpLimits limits_;
};

}  // namespace net
