/*
 * Checks that a saved setting reads back and that a missing or deleted one gives the caller's
 * default. On Windows it also checks that the value sits in the registry as a plain string.
 */
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <QSettings>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace platform;

namespace {
const QString kApp = QStringLiteral("VeltorinSettingsTest");

#ifdef Q_OS_WIN
// The value as another program reads it from the registry, without Qt.
QString registryValue(const wchar_t* subKey, const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return QStringLiteral("<no key>");
    wchar_t buffer[256] = {};
    // One wide character is held back from the size so that the zeroed buffer always ends in a
    // terminator, even when the value fills it.
    DWORD size = sizeof buffer - sizeof(wchar_t);
    DWORD type = 0;
    const LONG rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    // Missing values and values of any other type both come back as a marker that cannot equal the
    // expected text.
    if (rc != ERROR_SUCCESS || type != REG_SZ)
        return QStringLiteral("<no value>");
    return QString::fromWCharArray(buffer);
}
#endif
}  // namespace

TEST(Settings, SavedValueReadsBackAndDeletedValueGivesDefault) {
    const QString korean = QStringLiteral("가똠펲 'x'");
    SaveSetting(kApp, QStringLiteral("Login"), QStringLiteral("Pwd"), korean);
    EXPECT_EQ(GetSetting(kApp, QStringLiteral("Login"), QStringLiteral("Pwd")), korean);
    EXPECT_EQ(GetSetting(kApp, QStringLiteral("Login"), QStringLiteral("Other"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));
#ifdef Q_OS_WIN
    // Where every program of the platform keeps its settings, as REG_SZ.
    EXPECT_EQ(registryValue(L"Software\\VB and VBA Program Settings\\VeltorinSettingsTest\\Login", L"Pwd"),
              korean);
#endif
    DeleteSetting(kApp, QStringLiteral("Login"), QStringLiteral("Pwd"));
    EXPECT_EQ(GetSetting(kApp, QStringLiteral("Login"), QStringLiteral("Pwd"), QStringLiteral("gone")),
              QStringLiteral("gone"));
}
