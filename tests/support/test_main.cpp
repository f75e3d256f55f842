// The one main of every test executable: a QApplication on the offscreen platform, settings in a
// private folder, and a program folder of its own, so that no test touches the user's files.
#include "support/TempFolder.h"

#include "platform/AppInfo.h"

#include <QApplication>
#include <QFile>
#include <gtest/gtest.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", VELTORIN_TEST_QPA);
    support::TempFolder home;
    qputenv("XDG_CONFIG_HOME", home.path("config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path("runtime").toUtf8());
    QDir().mkpath(home.path("runtime"));
    QFile::setPermissions(home.path("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#ifdef Q_OS_WIN
    // The registry is one for every test program. In the throwaway Wine prefix of
    // scripts/windows-test each starts without program settings, as it does elsewhere with a
    // folder of its own; never on a desktop's own registry.
    if (qEnvironmentVariableIsSet("VELTORIN_TEST_FRESH_REGISTRY"))
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VB and VBA Program Settings");
#endif
    QApplication app(argc, argv);
    platform::AppInfo::setProgramFolder(home.path("program"));
    QDir().mkpath(home.path("program"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
