#include "net/modServerAddressUtil.h"

#include "BuiltIn.h"
#include "net/HttpClient.h"
#include "net/ReplyCharset.h"
#include "net/json.h"
#include "platform/AppInfo.h"
#include "platform/FileFailure.h"
#include "platform/UiService.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace net {

namespace {

const QByteArray kUtf8Bom = "\xEF\xBB\xBF";

std::optional<JsonValue> g_setting;
QString g_serviceHost;

// The reason is told in words of our own: the file's errorString is the system's English.
void showFileError(const QString& prefix, const QFileDevice& file, bool writing) {
    platform::ui().msgBox(prefix + platform::FileFailureReasonOf(file, writing), platform::kOkOnly,
                          platform::AppInfo::title());
}

QString decodeUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);  // skips a leading byte-order mark
    return decoder(bytes);
}

// The cache file parsed. One longer than any list the program writes counts as damaged without
// being read: reading and parsing it whole would hold up every start-up for seconds.
std::optional<JsonValue> parseCacheFile(const QString& path) {
    if (QFileInfo(path).size() > kMaxAddressReplyBytes)
        return std::nullopt;
    return JsonParse(ReadUtf8File(path));
}

// The "ver" of the cached list, or nothing when the cache is there but unusable (unreadable,
// or not a JSON object): then the service is not asked at all.
std::optional<QString> cachedVersionStamp(const QString& path) {
    if (!FileExists(path))
        return QString();
    const std::optional<JsonValue> cache = parseCacheFile(path);
    if (!cache || !cache->isDictionary())
        return std::nullopt;
    return (*cache)[QStringLiteral("ver")].toText();
}

QString requestUrl(const QString& versionStamp, const QString& user) {
    // Neither value is encoded: the service reads them as they are.
    QString url = QStringLiteral("http://") + AddressServiceHost() +
                  QStringLiteral("/serverinfo/server-address-checker.php");
    if (!versionStamp.isEmpty())
        url += QStringLiteral("?ver=") + versionStamp;
    if (!user.isEmpty())
        url += (versionStamp.isEmpty() ? QStringLiteral("?user=") : QStringLiteral("&user=")) + user;
    return url;
}

}  // namespace

const std::optional<JsonValue>& ServerAddressSetting() { return g_setting; }

void ClearServerAddressSetting() { g_setting.reset(); }

QString ServerAddressFilePath() {
    return platform::AppInfo::programPath(QString::fromLatin1(kServerAddressFile));
}

QString AddressServiceHost() {
    return g_serviceHost.isEmpty() ? QString::fromLatin1(builtin::kAddressServiceHost) : g_serviceHost;
}

void SetAddressServiceHost(const QString& host) { g_serviceHost = host; }

bool UpdateServerAddressSetting(const QString& user) {
    const QString path = ServerAddressFilePath();
    const std::optional<QString> versionStamp = cachedVersionStamp(path);
    if (!versionStamp)
        return false;

    HttpRequestOptions options;
    options.refuseAbove = kMaxAddressReplyBytes;
    const HttpResponse response = HttpClient().get(requestUrl(*versionStamp, user), options);
    if (!response.ok || response.status != 200)
        return false;
    const std::optional<QString> text = DecodeReplyText(response.body, response.contentType);
    if (!text)
        return false;  // a character set we can't read: better no list than a garbled one
    const std::optional<JsonValue> reply = JsonParse(*text);
    if (!reply || !reply->isDictionary())
        return false;
    // Only a reply that carries a list replaces the cache: a "success" without an object in
    // "data" would leave a cache that no later start-up could read or refresh.
    const JsonValue& data = (*reply)[QStringLiteral("data")];
    if (!(*reply)[QStringLiteral("success")].isTrue() || !data.isDictionary())
        return true;
    // The writer's text can be longer than the reply (escapes, quoted keys); a cache that the
    // next start-up would refuse as too long must not replace one it can read.
    const QString cacheText = JsonToText(data);
    if (kUtf8Bom.size() + cacheText.toUtf8().size() <= kMaxAddressReplyBytes)
        WriteUtf8File(path, cacheText);
    return true;
}

void LoadServerAddressSetting() {
    const QString path = ServerAddressFilePath();
    if (!FileExists(path))
        return;
    g_setting = parseCacheFile(path);
}

QString GetServerHost(const QString& name) {
    if (!g_setting)
        return QString();
    const JsonValue& servers = (*g_setting)[QStringLiteral("servers")];
    for (const JsonValue& server : servers.isCollection() ? servers.items() : std::vector<JsonValue>{}) {
        const JsonValue* entryName = server.find(QStringLiteral("name"));
        if (entryName && entryName->toText() == name)
            return server[QStringLiteral("host")].toText();
    }
    return QString();
}

bool FileExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

QString ReadUtf8File(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showFileError(QStringLiteral("파일 읽기 중 오류 발생: "), file, false);
        return QString();
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        showFileError(QStringLiteral("파일 읽기 중 오류 발생: "), file, false);
        return QString();
    }
    return decodeUtf8(bytes);
}

bool WriteUtf8File(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(kUtf8Bom + text.toUtf8()) < 0 || !file.commit()) {
        showFileError(QStringLiteral("파일 저장 중 오류 발생: "), file, true);
        return false;
    }
    return true;
}

}  // namespace net
