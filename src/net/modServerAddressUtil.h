// Server addresses from the address service, kept in a cache file beside the program.
// Start-up refreshes the cache once, loads it, and looks up the hosts it needs by entry name;
// a missing entry leaves the caller's built-in default in force.
#pragma once

#include "net/JsonValue.h"

#include <QString>
#include <optional>

namespace net {

inline constexpr char kServerAddressFile[] = "server_address_setting.json";
// A longer reply of the address service is refused: a list of a few servers is far smaller, and
// a huge one would be cached and then slow every start-up. A cache file longer than this was not
// written by this program (or is damaged): it counts as a cache that parses to nothing, and is
// not read at all; a reply whose list would be written longer than this leaves the cache.
inline constexpr qsizetype kMaxAddressReplyBytes = 4 * 1024 * 1024;

// Asks the address service for the current list (sending back the cached "ver" and the user
// name, if any) and rewrites the cache when the reply's "success" is true. True when the
// service answered with status 200 within the time limits and kMaxAddressReplyBytes. The reply
// is read in the character set its Content-Type declares, UTF-8 when it declares none.
bool UpdateServerAddressSetting(const QString& user);

// Makes the parsed cache file the loaded setting, when the file exists (nothing, when the file
// is longer than kMaxAddressReplyBytes).
void LoadServerAddressSetting();

// The "host" of the first entry of "servers" whose "name" is exactly `name`, or empty text.
QString GetServerHost(const QString& name);

// The loaded setting (nothing before a load, or when the cache parsed to nothing).
const std::optional<JsonValue>& ServerAddressSetting();
void ClearServerAddressSetting();

// The cache file's path: program folder + "server_address_setting.json".
QString ServerAddressFilePath();

// The address service's host[:port]; builtin::kAddressServiceHost unless set (tests).
QString AddressServiceHost();
void SetAddressServiceHost(const QString& host);  // empty: back to the built-in one

// True when the path names an existing file.
bool FileExists(const QString& path);

// The whole file as UTF-8 text, a leading byte-order mark skipped. On failure shows
// "파일 읽기 중 오류 발생: " + the reason and returns empty text.
QString ReadUtf8File(const QString& path);

// Writes the text as UTF-8 with a byte-order mark, replacing the file. The new content goes to
// a temporary file first and replaces the old one only when complete, so a failure never
// leaves a half-written file. On failure shows "파일 저장 중 오류 발생: " + the reason.
bool WriteUtf8File(const QString& path, const QString& text);

}  // namespace net
