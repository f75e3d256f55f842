#include "net/HttpClient.h"

#include "platform/ServerWait.h"

#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>

namespace net {

namespace {

HttpLimits g_defaultLimits;

void ensureCurlInitialised() {
    static const bool initialised = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)initialised;
}

// Connections stay open between requests, shared by every request of the process: the update
// check and its downloads (and the address service, on the same server) go over one connection
// where the server keeps it open. libcurl checks a kept connection before it uses it again and
// opens a new one when the server has closed it; a transfer that was cut off is never kept.
class ConnectionShare {
public:
    ConnectionShare() : share_(curl_share_init()) {
        if (!share_)
            return;
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, unlock);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    }
    ConnectionShare(const ConnectionShare&) = delete;
    ConnectionShare& operator=(const ConnectionShare&) = delete;
    // Kept for the whole run: the connections close with the process.
    CURLSH* handle() const { return share_; }

private:
    // Requests run on worker threads while a window waits, and tests make them from threads too.
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<ConnectionShare*>(user)->mutexes_[data].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user) {
        static_cast<ConnectionShare*>(user)->mutexes_[data].unlock();
    }

    CURLSH* share_;
    std::mutex mutexes_[CURL_LOCK_DATA_LAST];
};

ConnectionShare& connectionShare() {
    static ConnectionShare* share = new ConnectionShare;
    return *share;
}

// libcurl's shared pool of connections is not for transfers on several threads at once (its
// documentation says so): the program makes one request at a time anyway, and this keeps it so.
std::mutex& sharedTransfer() {
    static std::mutex* m = new std::mutex;
    return *m;
}

using Clock = std::chrono::steady_clock;

// The state one transfer shares with libcurl's callbacks.
struct Transfer {
    HttpLimits limits;
    qsizetype maxBytes = -1;
    qsizetype refuseAbove = -1;
    QByteArray* body = nullptr;  // collect here ...
    QSaveFile* file = nullptr;   // ... or write here (a download: held to the minimum rate)
    qsizetype received = 0;
    bool reachedMax = false;
    bool tooLarge = false;
    bool writeFailed = false;

    bool connected = false;
    Clock::time_point lastActivity = Clock::now();
    curl_off_t lastDown = -1;
    curl_off_t lastUp = -1;
    bool stalled = false;

    Clock::time_point rateWindowStart = Clock::now();
    curl_off_t rateWindowBytes = 0;
    bool tooSlow = false;
    bool cancelled = false;
};

size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->refuseAbove >= 0 && t->received + qsizetype(n) > t->refuseAbove) {
        t->tooLarge = true;
        return 0;  // ends the transfer
    }
    t->received += qsizetype(n);
    if (t->maxBytes >= 0) {
        const qsizetype room = t->maxBytes - (t->body ? t->body->size() : 0);
        if (qsizetype(n) >= room) {
            n = size_t(room);
            t->reachedMax = true;
        }
    }
    if (t->body) {
        t->body->append(data, qsizetype(n));
    } else if (t->file && t->file->write(data, qint64(n)) != qint64(n)) {
        t->writeFailed = true;
        return 0;
    }
    // Returning less than was offered ends the transfer: the rest is never read.
    return t->reachedMax ? 0 : size * count;
}

// Called once the connection stands, before the request goes out: the idle limits start here,
// the connect limit covered the time before.
int onConnected(void* user, char*, char*, int, int) {
    auto* t = static_cast<Transfer*>(user);
    t->connected = true;
    t->lastActivity = t->rateWindowStart = Clock::now();
    return CURL_PREREQFUNC_OK;
}

// A download must move at least the minimum rate's worth of bytes in every window.
bool belowMinimumRate(Transfer& t, Clock::time_point now, curl_off_t dlnow) {
    if (!t.file || t.limits.minBytesPerSecond <= 0 || t.limits.minRateWindowMs <= 0)
        return false;
    if (now - t.rateWindowStart < std::chrono::milliseconds(t.limits.minRateWindowMs))
        return false;
    const curl_off_t needed = curl_off_t(t.limits.minBytesPerSecond) * t.limits.minRateWindowMs / 1000;
    if (dlnow - t.rateWindowBytes < needed)
        return true;
    t.rateWindowStart = now;
    t.rateWindowBytes = dlnow;
    return false;
}

// libcurl calls this at least about once a second, also while nothing moves.
int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(user);
    if (platform::WaitCancelled()) {  // the user gave up waiting
        t->cancelled = true;
        return 1;
    }
    if (!t->connected)
        return 0;
    const auto now = Clock::now();
    if (belowMinimumRate(*t, now, dlnow)) {
        t->tooSlow = true;
        return 1;
    }
    if (dlnow != t->lastDown || ulnow != t->lastUp) {
        t->lastDown = dlnow;
        t->lastUp = ulnow;
        t->lastActivity = now;
        return 0;
    }
    const bool sending = ultotal > 0 && ulnow < ultotal;
    const int limitMs = sending ? t->limits.sendMs : t->limits.receiveMs;
    if (now - t->lastActivity >= std::chrono::milliseconds(limitMs)) {
        t->stalled = true;
        return 1;  // aborts the transfer
    }
    return 0;
}

// Loopback never goes through a proxy, as the Windows proxy settings bypass it too.
bool isLoopback(const QString& url) {
    const QString host = QUrl(url).host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           host == QLatin1String("::1") || host.startsWith(QLatin1String("127."));
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

HttpResponse perform(const HttpLimits& limits, const QString& url, const HttpRequestOptions& options,
                     QByteArray* body, QSaveFile* file) {
    ensureCurlInitialised();
    HttpResponse response;
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        response.error = QStringLiteral("curl_easy_init failed");
        return response;
    }
    Transfer t;
    t.limits = limits;
    t.maxBytes = options.maxBytes;
    t.refuseAbove = options.refuseAbove;
    t.body = body;
    t.file = file;

    const QByteArray wire = HttpClient::wireUrl(url);
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    if (options.forceFresh) {
        headers.reset(curl_slist_append(headers.release(), "Cache-Control: no-cache"));
        headers.reset(curl_slist_append(headers.release(), "Pragma: no-cache"));
    }
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, wire.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connectMs));
    if (!file && limits.totalMs > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(limits.totalMs));
    if (options.refuseAbove >= 0)  // refused at once when the announced length is larger
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.refuseAbove));
    CURLSH* share = connectionShare().handle();
    if (share)
        curl_easy_setopt(c, CURLOPT_SHARE, share);
    if (isLoopback(url))
        curl_easy_setopt(c, CURLOPT_PROXY, "");
    if (!options.userAgent.isEmpty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, options.userAgent.constData());
    if (headers)
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, onConnected);
    curl_easy_setopt(c, CURLOPT_PREREQDATA, &t);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

    CURLcode code = CURLE_OK;
    platform::RunServerWait({.server = QUrl(url).host(), .cancellable = true, .uiStep = {}}, [&] {
        std::unique_lock<std::mutex> one;
        if (share)
            one = std::unique_lock(sharedTransfer());
        code = curl_easy_perform(c);
    });
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    const char* contentType = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        response.contentType = contentType;
    if (t.cancelled) {
        response.cancelled = true;
        response.error = QStringLiteral("cancelled");
    } else if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && t.reachedMax)) {
        response.ok = true;
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        response.error = QStringLiteral("reply longer than %1 bytes").arg(options.refuseAbove);
    } else if (t.tooSlow) {
        response.error = QStringLiteral("fewer than %1 bytes a second").arg(limits.minBytesPerSecond);
    } else if (t.stalled) {
        response.error = QStringLiteral("no data for %1 ms").arg(limits.receiveMs);
    } else if (code == CURLE_OPERATION_TIMEDOUT && !file && t.connected) {
        response.error = QStringLiteral("no complete reply within %1 ms").arg(limits.totalMs);
    } else if (t.writeFailed && file) {
        response.error = file->errorString();
    } else {
        response.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
    }
    return response;
}

}  // namespace

HttpLimits DefaultHttpLimits() { return g_defaultLimits; }

void SetDefaultHttpLimits(const HttpLimits& limits) { g_defaultLimits = limits; }

HttpClient::HttpClient(HttpLimits limits) : limits_(limits) {}

HttpResponse HttpClient::get(const QString& url, const HttpRequestOptions& options) const {
    QByteArray body;
    HttpResponse response = perform(limits_, url, options, &body, nullptr);
    if (response.ok)
        response.body = std::move(body);
    return response;
}

bool HttpClient::downloadToFile(const QString& url, const QString& path, const HttpRequestOptions& options,
                                QString* error) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    HttpRequestOptions unlimited = options;
    unlimited.maxBytes = -1;
    const HttpResponse response = perform(limits_, url, unlimited, nullptr, &file);
    QString why = response.error;
    if (response.ok && (response.status < 200 || response.status > 299))
        why = QStringLiteral("HTTP status %1").arg(response.status);
    if (why.isEmpty() && !file.commit())
        why = file.errorString();
    if (!why.isEmpty()) {
        file.cancelWriting();
        if (error)
            *error = why;
        return false;
    }
    return true;
}

QByteArray HttpClient::wireUrl(const QString& url) {
    static const QByteArray kUnsafe = "\"<>\\^`{|}";
    const QByteArray utf8 = url.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (const char ch : utf8) {
        const auto b = static_cast<unsigned char>(ch);
        if (b <= 0x20 || b >= 0x7F || kUnsafe.contains(ch)) {
            out += '%';
            out += QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace net
