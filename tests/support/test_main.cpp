// The one main of every test executable: a QApplication on the offscreen platform, settings in a
// private folder, and a program folder of its own, so that no test touches the user's files.
#include "support/TempFolder.h"

#include "platform/AppInfo.h"

#include <QApplication>
#include <QFile>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    support::TempFolder home;
    qputenv("XDG_CONFIG_HOME", home.path("config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path("runtime").toUtf8());
    QDir().mkpath(home.path("runtime"));
    QFile::setPermissions(home.path("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QApplication app(argc, argv);
    platform::AppInfo::setProgramFolder(home.path("program"));
    QDir().mkpath(home.path("program"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
