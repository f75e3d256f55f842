// Server-address resolution against a real HTTP service on loopback, with the cache file in a
// temporary program folder.
#include "net/modServerAddressUtil.h"

#include "net/HttpClient.h"
#include "net/json.h"
#include "platform/AnsiCodec.h"
#include "platform/AppInfo.h"

#include "support/FileBytes.h"
#include "support/HttpTestServer.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#endif

using support::HttpTestServer;

namespace {

// Replies are served under this path; expected request targets are this path with the version and
// user query appended.
const QString kServicePath = QStringLiteral("/serverinfo/server-address-checker.php");
// The UTF-8 byte order mark. The cache is expected to begin with it, so writeCache adds it to
// match what a successful refresh writes.
const QByteArray kBom = "\xEF\xBB\xBF";

// Each test gets its own loopback HTTP server, a temporary program folder that holds the cache,
// and a scripted UI whose boxes list records every message box shown.
class ServerAddress : public ::testing::Test {
protected:
    // Points lookups at this test's server and sets the three HTTP limits to 1000 each so a silent
    // server fails fast. It also clears the loaded setting so a list from an earlier test can't
    // answer this test's lookups.
    void SetUp() override {
        net::SetAddressServiceHost(server.hostPort());
        net::SetDefaultHttpLimits({1000, 1000, 1000});
        net::ClearServerAddressSetting();
    }
    // The service host, HTTP limits and loaded setting outlive the fixture, so they are put back
    // to empty and defaults for later tests.
    void TearDown() override {
        net::SetDefaultHttpLimits({});
        net::SetAddressServiceHost({});
        net::ClearServerAddressSetting();
    }

    // The path comes from the code under test and is resolved against the program folder, which
    // lies in the temporary folder.
    QString cache() const { return net::ServerAddressFilePath(); }
    void writeCache(const QByteArray& json) { support::WriteFileBytes(cache(), kBom + json); }
    void serveReply(const QByteArray& body, int status = 200) { server.serve(kServicePath, status, body); }

    HttpTestServer server;
    support::TempProgramFolder folder;
    support::ScriptedUi ui;
};

TEST_F(ServerAddress, CacheFileLiesBesideTheProgram) {
    EXPECT_EQ(cache(), QDir(folder.path()).filePath("server_address_setting.json"));
}

// The cached "ver" is sent as ver= and the user as user=, both as they stand: "a&b" enters the
// target unencoded. A cache without "ver", or no cache, sends no version.
TEST_F(ServerAddress, RequestCarriesTheCachedVersionAndTheUserUnencoded) {
    const struct {
        const char* cache;  // nullptr: no cache file
        const char* user;
        const char* target;
    } cases[] = {
        {nullptr, "", "/serverinfo/server-address-checker.php"},
        {"{\"ver\": 12, \"servers\": []}", "", "/serverinfo/server-address-checker.php?ver=12"},
        {"{\"ver\": 12}", "kim", "/serverinfo/server-address-checker.php?ver=12&user=kim"},
        {"{\"ver\": \"2024-05\"}", "a&b", "/serverinfo/server-address-checker.php?ver=2024-05&user=a&b"},
        {nullptr, "kim", "/serverinfo/server-address-checker.php?user=kim"},
        {"{\"servers\": []}", "", "/serverinfo/server-address-checker.php"},
    };
    serveReply("{\"success\": false}");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Each case starts with exactly its own cache, or with none.
        QFile::remove(cache());
        if (c.cache)
            writeCache(c.cache);
        // After clearing, requestLines holds only this case's request, and the reply is served
        // again.
        server.clear();
        serveReply("{\"success\": false}");
        // A reply with success false still makes the refresh return true.
        EXPECT_TRUE(net::UpdateServerAddressSetting(QString::fromUtf8(c.user)));
        EXPECT_EQ(server.requestLines(), QStringList{QStringLiteral("GET %1 HTTP/1.1").arg(c.target)});
    }
    EXPECT_TRUE(ui.boxes.empty());
}

// The reply is in the lenient form the reader accepts, with single quotes and bare keys. The cache
// must receive the "data" member in the writer's strict text behind a BOM, keeping unknown members
// such as "extra".
TEST_F(ServerAddress, SuccessRewritesTheCacheWithTheWritersTextAndABom) {
    writeCache("{\"ver\": 12, \"servers\": []}");
    serveReply(
        "{'success': true, 'data': {ver: 13, servers: [{'name': '자동업데이트_런처', 'host': '127.0.15.9'}],"
        " \"extra\": null}}");
    ASSERT_TRUE(net::UpdateServerAddressSetting(QString()));
    EXPECT_EQ(support::ReadFileBytes(cache()),
              kBom + QStringLiteral("{\"ver\": 13,\"servers\": [{\"name\": \"자동업데이트_런처\",\"host\": "
                                    "\"127.0.15.9\"}],\"extra\": null}")
                         .toUtf8());
    // Only the cache file is left in the folder, with no temporary or backup file beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"server_address_setting.json"});

    // The refreshed list is what the next load finds; the next refresh sends its version.
    net::LoadServerAddressSetting();
    EXPECT_EQ(net::GetServerHost(QStringLiteral("자동업데이트_런처")), "127.0.15.9");
    server.clear();
    serveReply("{\"success\": false}");
    net::UpdateServerAddressSetting(QString());
    // The version now comes from the rewritten cache: 13, not 12.
    EXPECT_EQ(server.requestLines(), QStringList{"GET " + kServicePath + "?ver=13 HTTP/1.1"});
}

TEST_F(ServerAddress, ReplyIsReadInTheCharacterSetItDeclares) {
    const QString data =
        QStringLiteral("{\"ver\": 13,\"servers\": [{\"name\": \"자동업데이트_런처\",\"host\": \"h\"}]}");
    const QString reply = QStringLiteral("{\"success\": true, \"data\": ") + data + QLatin1Char('}');
    HttpTestServer::Reply korean;
    // The reply is encoded in code page 949 and labelled euc-kr; the cache must still hold UTF-8.
    korean.body = platform::EncodeCharset(reply, "cp949");
    korean.contentType = "application/json; charset=euc-kr";
    server.serve(kServicePath, korean);
    EXPECT_TRUE(net::UpdateServerAddressSetting(QString()));
    EXPECT_EQ(support::ReadFileBytes(cache()), kBom + data.toUtf8());

    // A set that can't be read leaves the cache rather than garble it.
    korean.contentType = "application/json; charset=no-such-set";
    korean.body = QStringLiteral("{\"success\": true, \"data\": {\"ver\": 14}}").toUtf8();
    server.serve(kServicePath, korean);
    // The refresh returns false when the reply's set can't be decoded.
    EXPECT_FALSE(net::UpdateServerAddressSetting(QString()));
    EXPECT_EQ(support::ReadFileBytes(cache()), kBom + data.toUtf8());
    EXPECT_TRUE(ui.boxes.empty());
}

// In every case the cache must stay byte for byte. success must be the literal true to count, but
// a true reply without an object "data" still returns true and writes nothing. HTTP 500, text that
// isn't JSON, an empty body or an array root return false.
TEST_F(ServerAddress, RepliesThatMustLeaveTheCache) {
    const QByteArray original = "{\"ver\": 12, \"servers\": [{\"name\": \"a\", \"host\": \"h\"}]}";
    const struct {
        QByteArray body;
        int status;
        bool result;
    } cases[] = {
        {"{\"success\": 1, \"data\": {\"ver\": 99}}", 200, true},  // only the literal true counts
        {"{\"success\": \"true\", \"data\": {\"ver\": 99}}", 200, true},
        {"{\"success\": true}", 200, true},  // no list to keep
        {"{\"success\": true, \"data\": \"x\"}", 200, true},
        {"{\"success\": true, \"data\": {\"ver\": 99}}", 500, false},
        {"<html>busy</html>", 200, false},
        {"", 200, false},
        {"[{\"success\": true}]", 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        writeCache(original);
        serveReply(c.body, c.status);
        EXPECT_EQ(net::UpdateServerAddressSetting(QString()), c.result);
        EXPECT_EQ(support::ReadFileBytes(cache()), kBom + original);
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ServerAddress, ServiceThatNeverAnswersFailsWithinTheLimits) {
    // The server takes the connection but never answers.
    server.hang(kServicePath);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(net::UpdateServerAddressSetting(QString()));
    // With every limit at 1000, the call must give up well before 5 seconds. No cache appears,
    // since none existed before.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_FALSE(QFile::exists(cache()));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ServerAddress, SlowOrOversizeRepliesLeaveTheCache) {
    const QByteArray original = "{\"ver\": 12, \"servers\": [{\"name\": \"a\", \"host\": \"h\"}]}";
    const QByteArray good = "{\"success\": true, \"data\": {\"ver\": 13, \"servers\": []}}";
    // The fourth limit, at 300, is the one the trickled reply must break: 53 bytes sent one every
    // 20 ms take about 1060 ms.
    net::SetDefaultHttpLimits({1000, 1000, 1000, 300});
    // Pads the good reply with trailing blanks to exactly size bytes; the blanks don't change the
    // value read.
    const auto padded = [&](qsizetype size) { return good + QByteArray(size - good.size(), ' '); };

    HttpTestServer::Reply trickle;
    trickle.body = good;
    trickle.trickleBytes = 1;
    trickle.trickleEveryMs = 20;  // never idle, but the whole reply would take over a second
    HttpTestServer::Reply oversize;
    // One byte over the reply cap.
    oversize.body = padded(net::kMaxAddressReplyBytes + 1);
    // Both the slow reply and the oversize reply must fail and leave the cache unchanged.
    for (const HttpTestServer::Reply& reply : {trickle, oversize}) {
        writeCache(original);
        server.serve(kServicePath, reply);
        EXPECT_FALSE(net::UpdateServerAddressSetting(QString()));
        EXPECT_EQ(support::ReadFileBytes(cache()), kBom + original);
    }
    // A reply of the largest size allowed is taken (given time to arrive: the size is checked
    // here, not the speed, and 4 MB take over a second on a slow loopback such as Wine's).
    net::SetDefaultHttpLimits({1000, 1000, 1000, 60000});
    // A reply of exactly the cap is taken, and the padding is gone from the cache the writer
    // produces.
    serveReply(padded(net::kMaxAddressReplyBytes));
    EXPECT_TRUE(net::UpdateServerAddressSetting(QString()));
    EXPECT_EQ(support::ReadFileBytes(cache()), kBom + "{\"ver\": 13,\"servers\": []}");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ServerAddress, UnreadableCacheIsReportedAndStopsTheRefresh) {
#ifdef _WIN32
    // A file that another program holds open without sharing it (a virus scanner, say).
    writeCache("{\"ver\": 1}");
    // Share mode 0 makes every other open of the file fail while this handle is held; the
    // unique_ptr closes it when the test ends.
    const HANDLE held = CreateFileW(reinterpret_cast<const wchar_t*>(cache().utf16()), GENERIC_READ, 0,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::unique_ptr<void, decltype(&CloseHandle)> release(held, &CloseHandle);
#else
    // A file that exists but fails to read (even for root): the process's own memory at 0.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), cache()));
#endif
    serveReply("{\"success\": true, \"data\": {\"ver\": 1}}");

    // An unreadable cache stops the refresh before any request is sent.
    EXPECT_FALSE(net::UpdateServerAddressSetting(QString()));
    EXPECT_TRUE(server.requestLines().isEmpty());
    // The load fails too, and the setting cleared in SetUp stays empty.
    net::LoadServerAddressSetting();
    EXPECT_EQ(net::GetServerHost(QStringLiteral("a")), "");
    ASSERT_EQ(ui.boxes.size(), 2u);  // once in the refresh, once in the load
    for (const auto& box : ui.boxes) {
        // Each box must begin with the read-error prefix and add text after it, with the program's
        // title.
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("파일 읽기 중 오류 발생: ")))
            << box.text.toStdString();
        EXPECT_GT(box.text.size(), QStringLiteral("파일 읽기 중 오류 발생: ").size());
        EXPECT_EQ(box.title, platform::AppInfo::title());
    }
}

// Unlike an unreadable file, a cache whose text parses to no value (empty, not JSON, or blanks
// only) makes the refresh return false with no request and no box.
TEST_F(ServerAddress, CacheThatParsesToNothingStopsTheRefreshSilently) {
    for (const QByteArray& text : {QByteArray(""), QByteArray("ver=12"), QByteArray("   ")}) {
        writeCache(text);
        EXPECT_FALSE(net::UpdateServerAddressSetting(QString()));
    }
    EXPECT_TRUE(server.requestLines().isEmpty());
    EXPECT_TRUE(ui.boxes.empty());
}

// A cache longer than any reply taken counts as damaged, however good its text; the longest one
// is still read. No list is cached that would be written longer than that.
TEST_F(ServerAddress, CacheOverTheReplyCapCountsAsDamaged) {
    const QByteArray list = "{\"ver\": 12, \"servers\": [{\"name\": \"a\", \"host\": \"h\"}]}";
    serveReply("{\"success\": false}");
    for (const qsizetype size : {net::kMaxAddressReplyBytes, net::kMaxAddressReplyBytes + 1}) {
        SCOPED_TRACE(size);
        const bool taken = size <= net::kMaxAddressReplyBytes;
        // The padding is computed so the file, BOM included, is exactly size bytes.
        support::WriteFileBytes(cache(), kBom + list + QByteArray(size - kBom.size() - list.size(), ' '));
        ASSERT_EQ(QFileInfo(cache()).size(), size);
        server.clear();
        serveReply("{\"success\": false}");
        // At the cap the refresh sends its request and returns true. One byte over, it returns
        // false with no request, and the load leaves the lookup empty.
        EXPECT_EQ(net::UpdateServerAddressSetting(QString()), taken);
        EXPECT_EQ(server.requestLines().size(), taken ? 1 : 0);
        net::LoadServerAddressSetting();
        EXPECT_EQ(net::GetServerHost(QStringLiteral("a")), taken ? "h" : "");
    }
    EXPECT_TRUE(ui.boxes.empty());

    // Each control character is written as a six-character escape.
    writeCache(list);
    // The reply itself is about kMaxAddressReplyBytes/6 + 40 bytes, under the cap. Written out,
    // each \x01 becomes six characters, which puts the text over the cap, so the old list stays
    // while the refresh still returns true.
    serveReply("{\"success\": true, \"data\": {\"ver\": 13, \"pad\": \"" +
               QByteArray(net::kMaxAddressReplyBytes / 6, '\x01') + "\"}}");
    EXPECT_TRUE(net::UpdateServerAddressSetting(QString()));
    EXPECT_EQ(support::ReadFileBytes(cache()), kBom + list);
}

TEST_F(ServerAddress, CacheThatCannotBeWrittenIsReportedAndTheRefreshStillSucceeds) {
    support::TempFolder other;
    support::WriteFileBytes(other.path("file"), "x");
    // The program folder now lies under a plain file, so the cache can't be created.
    platform::AppInfo::setProgramFolder(other.path("file/sub"));  // a folder under a file
    serveReply("{\"success\": true, \"data\": {\"ver\": 1}}");
    // A failed save is shown in one box with the save-error prefix, but the refresh still returns
    // true.
    EXPECT_TRUE(net::UpdateServerAddressSetting(QString()));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("파일 저장 중 오류 발생: ")));
    EXPECT_GT(ui.boxes[0].text.size(), QStringLiteral("파일 저장 중 오류 발생: ").size());
    // Puts back the fixture's program folder so TearDown and later calls use the temporary folder
    // again.
    platform::AppInfo::setProgramFolder(folder.path());
}

TEST_F(ServerAddress, LookupsByEntryName) {
    // Before any load, every lookup returns empty.
    EXPECT_EQ(net::GetServerHost(QStringLiteral("a")), "");  // nothing loaded
    writeCache(
        "{\"ver\": 1, \"servers\": ["
        "{\"host\": \"no-name\"},"
        "{\"name\": \"사내메신저DB서버\", \"host\": \"127.0.15.2\"},"
        "{\"name\": \"사내메신저DB서버\", \"host\": \"127.0.15.3\"},"
        "{\"name\": \"자동업데이트_런처\"},"
        "{\"name\": 7, \"host\": \"seven\"}]}");
    net::LoadServerAddressSetting();
    const struct {
        QString name;
        QString host;
    } cases[] = {
        {QStringLiteral("사내메신저DB서버"), "127.0.15.2"},  // the first of two
        {QStringLiteral("사내메신저DB서버 "), ""},           // a trailing blank is another name
        {QStringLiteral("자동업데이트_런처"), ""},           // entry without "host"
        {QStringLiteral("7"), "seven"},
        {QString(), ""},
        {QStringLiteral("없음"), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(net::GetServerHost(c.name), c.host) << c.name.toStdString();

    // A later load replaces the earlier list: no "servers", or "servers" that is not a list,
    // leaves no hosts.
    writeCache("{\"ver\": 1}");  // no "servers"
    net::LoadServerAddressSetting();
    EXPECT_EQ(net::GetServerHost(QStringLiteral("사내메신저DB서버")), "");
    writeCache("{\"servers\": {\"name\": \"a\", \"host\": \"h\"}}");  // not a list
    net::LoadServerAddressSetting();
    EXPECT_EQ(net::GetServerHost(QStringLiteral("a")), "");
}

TEST_F(ServerAddress, LoadKeepsTheSettingWhenTheFileIsGone) {
    writeCache("{\"servers\": [{\"name\": \"a\", \"host\": \"h\"}]}");
    net::LoadServerAddressSetting();
    // A load with the file gone keeps the list already loaded, unlike a file that exists but can't
    // be read.
    QFile::remove(cache());
    net::LoadServerAddressSetting();
    EXPECT_EQ(net::GetServerHost(QStringLiteral("a")), "h");
}

TEST_F(ServerAddress, Utf8FilesRoundTripWithOrWithoutBom) {
    const QString path = folder.path("t.json");
    // WriteUtf8File puts a BOM before the text, and ReadUtf8File reads files with or without one.
    ASSERT_TRUE(net::WriteUtf8File(path, QStringLiteral("한글 text")));
    EXPECT_EQ(support::ReadFileBytes(path), kBom + QStringLiteral("한글 text").toUtf8());
    EXPECT_EQ(net::ReadUtf8File(path), QStringLiteral("한글 text"));
    support::WriteFileBytes(path, QStringLiteral("BOM 없음").toUtf8());
    EXPECT_EQ(net::ReadUtf8File(path), QStringLiteral("BOM 없음"));
    EXPECT_TRUE(net::FileExists(path));
    // FileExists is false both for a folder and for a missing path.
    EXPECT_FALSE(net::FileExists(folder.path()));
    EXPECT_FALSE(net::FileExists(folder.path("absent")));
    EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
