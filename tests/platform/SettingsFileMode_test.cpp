// The per-user settings store outside Windows: an INI file per application, which holds the
// remembered password and so must be its owner's alone.
#include "platform/Settings.h"

#include "support/TempFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A Korean application name, so the settings file's path holds non-ASCII characters.
const QString kApp = QStringLiteral("쿼린 업무관리");

// Keeps only the permission and special bits, so results compare directly with octal modes such as
// 0600. A failed stat fails the test and yields 0 from the zeroed struct.
mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// Settings in a folder of the test's own, with the usual umask, which leaves new files readable
// to everyone.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        // With 022 new files would be 0644 and folders 0755, so the checks below show that the
        // store narrows modes itself. The old mask is kept for TearDown.
        previousMask_ = ::umask(022);
        // QSettings::setPath is process-wide, so TearDown must put back the standard location.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path("config"));
    }
    void TearDown() override {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        ::umask(previousMask_);
    }

    // The settings files live in this subfolder of the config path.
    QString folder() const { return home.path("config/VB and VBA Program Settings"); }
    QString file() const { return folder() + QStringLiteral("/") + kApp + QStringLiteral(".ini"); }

    support::TempFolder home;
    mode_t previousMask_ = 0;
};

TEST_F(Settings, FileAndTheFoldersMadeForItAreTheOwnersAlone) {
    platform::SaveSetting(kApp, QStringLiteral("Config"), QStringLiteral("Password"),
                          QStringLiteral("비밀1234"));
    // The store makes both the config folder and its subfolder, and limits each one it makes to
    // its owner.
    EXPECT_EQ(modeOf(file()), 0600u);
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(home.path("config")), 0700u);
    EXPECT_EQ(platform::GetSetting(kApp, QStringLiteral("Config"), QStringLiteral("Password")),
              QStringLiteral("비밀1234"));

    // Later writes replace the file and keep its mode.
    platform::SaveSetting(kApp, QStringLiteral("Config"), QStringLiteral("Save"), QStringLiteral("1"));
    // A delete rewrites the file too, and the file still keeps 0600 afterwards.
    platform::DeleteSetting(kApp, QStringLiteral("Config"), QStringLiteral("Password"));
    EXPECT_EQ(modeOf(file()), 0600u);
    EXPECT_EQ(
        platform::GetSetting(kApp, QStringLiteral("Config"), QStringLiteral("Password"), QStringLiteral("-")),
        QStringLiteral("-"));
}

TEST_F(Settings, FileLeftReadableByAnOlderVersionIsClosedAndAFolderNotOursKept) {
    // A folder that already exists with 0755 is not one the store made, and it keeps that mode
    // after the save.
    ASSERT_TRUE(QDir().mkpath(folder()));
    ::chmod(QFile::encodeName(folder()).constData(), 0755);
    QFile old(file());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("[Config]\nSave=1\n");
    old.close();
    ::chmod(QFile::encodeName(file()).constData(), 0644);

    // A save over the world-readable file narrows it to 0600 and keeps the keys already in it.
    platform::SaveSetting(kApp, QStringLiteral("Config"), QStringLiteral("Password"), QStringLiteral("x"));
    EXPECT_EQ(modeOf(file()), 0600u);
    EXPECT_EQ(modeOf(folder()), 0755u);
    EXPECT_EQ(platform::GetSetting(kApp, QStringLiteral("Config"), QStringLiteral("Save")),
              QStringLiteral("1"));
}

}  // namespace
