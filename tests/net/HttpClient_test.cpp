#include "net/HttpClient.h"

#include "support/FileBytes.h"
#include "support/HttpTestServer.h"
#include "support/LoopWaiter.h"
#include "support/TempFolder.h"

#include "platform/ServerWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

using net::HttpClient;
using net::HttpLimits;
using support::HttpTestServer;

namespace {

// Limits of about a second, so that a silent server fails the request quickly.
HttpClient shortClient() { return HttpClient(HttpLimits{1000, 1000, 1000}); }

}  // namespace

TEST(HttpClient, GetReturnsStatusAndBodyAndSendsTheUrlAsGiven) {
    HttpTestServer server;
    server.serve("/a/b.php", 200, "hello");
    server.serve("/err", 500, "boom");
    const HttpClient client = shortClient();

    const auto r = client.get(server.url("/a/b.php?ver=12&user=kim"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello");

    const auto e = client.get(server.url("/err"));
    EXPECT_TRUE(e.ok);  // a reply came; the status tells the rest
    EXPECT_EQ(e.status, 500);
    EXPECT_EQ(e.body, "boom");

    ASSERT_EQ(server.requestLines().size(), 2);
    EXPECT_EQ(server.requestLines()[0], "GET /a/b.php?ver=12&user=kim HTTP/1.1");
    // No extra headers unless asked for.
    EXPECT_TRUE(server.requests()[0].header("Cache-Control").isEmpty());
    EXPECT_TRUE(server.requests()[0].header("User-Agent").isEmpty());
}

TEST(HttpClient, NonAsciiAndBlanksArePercentEncodedAsUtf8OnTheWire) {
    EXPECT_EQ(HttpClient::wireUrl(QStringLiteral("http://h/download/자동/a b?x=%41&y=\"")),
              "http://h/download/%EC%9E%90%EB%8F%99/a%20b?x=%41&y=%22");
    HttpTestServer server;
    server.serve(QStringLiteral("/download/자동업데이트_v1/x.txt"), 200, "13");
    const auto r = shortClient().get(server.url(QStringLiteral("/download/자동업데이트_v1/x.txt")));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "13");
}

TEST(HttpClient, MaxBytesReadsOnlyThePrefixAndFreshRequestsAskPastCaches) {
    HttpTestServer server;
    server.serve("/long", 200, QByteArray(5000, 'x').prepend("0123456789abcdefghijKLMN"));
    net::HttpRequestOptions options;
    options.maxBytes = 20;
    options.forceFresh = true;
    options.userAgent = "VB OpenUrl";
    const auto r = shortClient().get(server.url("/long"), options);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.body, "0123456789abcdefghij");
    const auto req = server.requests().at(0);
    EXPECT_EQ(req.header("Cache-Control"), "no-cache");
    EXPECT_EQ(req.header("Pragma"), "no-cache");
    EXPECT_EQ(req.header("User-Agent"), "VB OpenUrl");
}

// While a window waits, a request runs off its thread and the user can cancel it: it ends at once,
// as cancelled, long before its limits.
TEST(HttpClient, ARequestAWindowWaitsOnCanBeCancelled) {
    support::LoopWaiter user;
    user.cancelAfterMs = 300;
    HttpTestServer server;
    server.hang("/silent");
    QElapsedTimer timer;
    timer.start();
    const auto r = HttpClient().get(server.url("/silent"));
    const qint64 ms = timer.elapsed();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.error, QStringLiteral("cancelled"));
    EXPECT_TRUE(user.cancelled);
    ASSERT_EQ(user.requests.size(), 1u);
    EXPECT_EQ(user.requests[0].server, QStringLiteral("127.0.0.1"));
    EXPECT_LT(ms, 300 + 1500) << "the cancel took effect late";
}

TEST(HttpClient, ServerThatNeverAnswersFailsWithinTheLimit) {
    HttpTestServer server;
    server.hang("/silent");
    QElapsedTimer timer;
    timer.start();
    const auto r = shortClient().get(server.url("/silent"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(server.requestLines().size(), 1);
}

// A server that keeps the transfer alive with a byte now and then: a text reply still ends
// within its total limit and a download below the minimum rate is abandoned, while a steady
// download may take longer than a text reply may. The steady server sends well above the minimum
// rate, with room for the pauses of a busy machine (sanitizers, Wine) in every rate window.
TEST(HttpClient, TrickleEndsAtTheTotalLimitOrBelowTheMinimumRate) {
    HttpTestServer server;
    HttpTestServer::Reply trickle;
    trickle.body = QByteArray(2000, 't');
    trickle.trickleBytes = 1;
    trickle.trickleEveryMs = 20;  // 50 bytes a second: the whole body would take 40 s
    server.serve("/trickle", trickle);
    HttpTestServer::Reply steady;
    steady.body = QByteArray(200000, 's');
    steady.trickleBytes = 4000;
    steady.trickleEveryMs = 20;  // 200,000 bytes a second: about a second in all
    server.serve("/steady", steady);

    HttpLimits limits{10000, 10000, 10000};  // a byte every 20 ms never lets these expire
    limits.totalMs = 300;
    limits.minBytesPerSecond = 1000;
    limits.minRateWindowMs = 2000;  // 2,000 bytes: one of the steady server's writes
    const HttpClient client(limits);

    QElapsedTimer timer;
    timer.start();
    const auto text = client.get(server.url("/trickle"));
    EXPECT_FALSE(text.ok);
    EXPECT_TRUE(text.body.isEmpty());
    EXPECT_TRUE(text.error.contains("300 ms")) << text.error.toStdString();
    EXPECT_GE(timer.elapsed(), limits.totalMs);
    EXPECT_LT(server.bodyBytesSent(), trickle.body.size());

    support::TempFolder dir;
    const QString target = dir.path("tool.exe");
    support::WriteFileBytes(target, "old");
    QString error;
    timer.restart();
    EXPECT_FALSE(client.downloadToFile(server.url("/trickle"), target, {}, &error));
    EXPECT_TRUE(error.contains("1000 bytes a second")) << error.toStdString();
    EXPECT_GE(timer.elapsed(), limits.minRateWindowMs);  // a whole window was given
    EXPECT_EQ(support::ReadFileBytes(target), "old");
    EXPECT_LT(server.bodyBytesSent(), 2 * trickle.body.size());

    timer.restart();
    EXPECT_TRUE(client.downloadToFile(server.url("/steady"), target, {}, &error)) << error.toStdString();
    EXPECT_GT(timer.elapsed(), limits.totalMs);  // a download is not bound by the text reply's limit
    EXPECT_EQ(support::ReadFileBytes(target), steady.body);
}

TEST(HttpClient, ReplyLongerThanAllowedIsRefused) {
    HttpTestServer server;
    const struct {
        qsizetype size;
        bool announced;  // Content-Length sent
        bool ok;
    } cases[] = {{1000, true, true},
                 {1001, true, false},
                 {1000, false, true},
                 {1001, false, false},
                 {300000, false, false}};
    net::HttpRequestOptions options;
    options.refuseAbove = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << (c.announced ? " announced" : " until closed"));
        HttpTestServer::Reply reply;
        reply.body = QByteArray(c.size, 'x');
        reply.contentLength = c.announced;
        server.serve("/r", reply);
        const auto r = shortClient().get(server.url("/r"), options);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.body.size(), c.ok ? c.size : 0);
        if (!c.ok) {
            EXPECT_TRUE(r.error.contains("1000 bytes")) << r.error.toStdString();
        }
    }
}

TEST(HttpClient, RefusedConnectionFails) {
    int port = 0;
    {
        HttpTestServer gone;
        port = gone.port();
    }
    const auto r = shortClient().get(QStringLiteral("http://127.0.0.1:%1/x").arg(port));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
}

TEST(HttpClient, DownloadReplacesTheFileOnlyAfterACompleteSuccessfulTransfer) {
    HttpTestServer server;
    support::TempFolder dir;
    const QString target = dir.path("tool.exe");
    support::WriteFileBytes(target, "old");
    const HttpClient client = shortClient();

    server.serve("/missing", 404, "not here");
    QString error;
    EXPECT_FALSE(client.downloadToFile(server.url("/missing"), target, {}, &error));
    EXPECT_TRUE(error.contains("404")) << error.toStdString();
    EXPECT_EQ(support::ReadFileBytes(target), "old");

    HttpTestServer::Reply cut;
    cut.body = QByteArray(4096, 'n');
    cut.stallAfter = 100;
    server.serve("/stalls", cut);
    EXPECT_FALSE(client.downloadToFile(server.url("/stalls"), target));
    EXPECT_EQ(support::ReadFileBytes(target), "old");

    const QByteArray binary = QByteArray("MZ\0\x01\xff", 5).repeated(1000);
    server.serve("/tool.exe", 200, binary);
    EXPECT_TRUE(client.downloadToFile(server.url("/tool.exe"), target));
    EXPECT_EQ(support::ReadFileBytes(target), binary);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"tool.exe"});  // no temporary left
}

TEST(HttpClient, DownloadIntoAMissingFolderFails) {
    HttpTestServer server;
    server.serve("/f", 200, "x");
    support::TempFolder dir;
    QString error;
    EXPECT_FALSE(shortClient().downloadToFile(server.url("/f"), dir.path("no/such/f"), {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(HttpClient, LoopbackBypassesAConfiguredProxy) {
    HttpTestServer server;
    server.serve("/p", 200, "direct");
    const QByteArray saved = qgetenv("http_proxy");
    qputenv("http_proxy", "http://127.0.0.1:9");  // nothing listens there
    const auto r = shortClient().get(server.url("/p"));
    if (saved.isEmpty())
        qunsetenv("http_proxy");
    else
        qputenv("http_proxy", saved);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "direct");
}

// Requests to a server that keeps connections open go over one connection, whichever client
// object makes them; a transfer cut short is never continued by the next request, which gets
// its own connection and its own whole reply; a server that closes gets one connection a request.
TEST(HttpClient, RequestsReuseAConnectionTheServerKeepsOpen) {
    support::TempFolder folder;
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "server keeps connections" : "server closes each");
        HttpTestServer server;
        server.setKeepAlive(keep);
        server.serve("/a", 200, "first");
        server.serve("/long", 200, QByteArray(5000, 'x'));
        server.serve("/b", 200, "second");

        EXPECT_EQ(shortClient().get(server.url("/a")).body, "first");
        ASSERT_TRUE(shortClient().downloadToFile(server.url("/long"), folder.path("long.bin")));
        EXPECT_EQ(support::ReadFileBytes(folder.path("long.bin")), QByteArray(5000, 'x'));
        EXPECT_EQ(shortClient().get(server.url("/b")).body, "second");
        EXPECT_EQ(server.connectionsAccepted(), keep ? 1 : 3);

        net::HttpRequestOptions prefix;
        prefix.maxBytes = 10;  // the rest of the reply is never read
        EXPECT_EQ(shortClient().get(server.url("/long"), prefix).body, QByteArray(10, 'x'));
        EXPECT_EQ(shortClient().get(server.url("/a")).body, "first");
        EXPECT_EQ(server.connectionsAccepted(), keep ? 2 : 5);
    }
}
