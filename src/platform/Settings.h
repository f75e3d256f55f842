// The per-user program-settings store (application, section, key -> text).
// The registry under HKEY_CURRENT_USER on Windows, an INI file in the user's config folder elsewhere.
#pragma once

#include <QString>

namespace platform {

QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
void SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& value);
void DeleteSetting(const QString& application, const QString& section, const QString& key);

}  // namespace platform
