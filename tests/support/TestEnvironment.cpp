#include "support/TestEnvironment.h"

#include "platform/AppInfo.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace support {

TestEnvironment::TestEnvironment() {
    qputenv("XDG_CONFIG_HOME", home_.path("config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", home_.path("runtime").toUtf8());
    QDir().mkpath(home_.path("runtime"));
    QFile::setPermissions(home_.path("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#ifdef Q_OS_WIN
    // The registry is one for every test program. In the throwaway Wine prefix of
    // scripts/windows-test each starts without program settings, as it does elsewhere with a
    // folder of its own; never on a desktop's own registry.
    if (qEnvironmentVariableIsSet("VELTORIN_TEST_FRESH_REGISTRY"))
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VB and VBA Program Settings");
#endif
}

void TestEnvironment::applicationMade() {
    platform::AppInfo::setProgramFolder(home_.path("program"));
    QDir().mkpath(home_.path("program"));
}

}  // namespace support
