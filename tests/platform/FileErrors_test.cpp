/*
 * Tests file writes on real file systems. A failed append raises the error numbered by its cause
 * and leaves the file as it was, and a replaced file keeps its permissions and writes through a
 * symbolic link to its target. Small tmpfs mounts give a full disk and a read-only one.
 */
#include "platform/FileErrors.h"

#include "support/QtTestPrinters.h"
#include "support/TempFolder.h"
#include "support/TmpfsMount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Reads the whole file, or gives an empty array when it can't be opened, so a missing file
// compares as empty.
QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a failed write raises, on the file systems that cause it.
TEST(AppendToFile, AFailureIsNamedByItsCause) {
    support::TempFolder temp;
    const QString full = temp.path(QStringLiteral("full"));
    const QString readOnly = temp.path(QStringLiteral("readonly"));
    // A 64 KiB tmpfs filled to the brim makes any append fail for space, and a tmpfs mounted
    // read-only refuses every write.
    support::TmpfsMount fullDisk(full, QStringLiteral("size=64k"));
    support::TmpfsMount readOnlyDisk(readOnly, QStringLiteral("ro"));
    ASSERT_TRUE(fullDisk.mounted() && readOnlyDisk.mounted());
    fullDisk.fill();
    // A folder named like a text file: appending to it fails for access, not for a missing path.
    QDir().mkpath(temp.path(QStringLiteral("folder.txt")));

    struct Case {
        QString path;
        long number;
    };
    for (const Case& c : {Case{full + QStringLiteral("/a.txt"), platform::kErrDiskFull},
                          Case{readOnly + QStringLiteral("/a.txt"), platform::kErrPathFileAccess},
                          Case{temp.path(QStringLiteral("folder.txt")), platform::kErrPathFileAccess},
                          Case{temp.path(QStringLiteral("missing/a.txt")), platform::kErrPathNotFound}}) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(
            support::ErrorNumberOf([&] { platform::AppendToFile(c.path, "line\r\n", QStringLiteral("x")); }),
            c.number);
    }
    // The description comes from the cause, and the third argument of the call becomes the error's
    // source.
    try {
        platform::AppendToFile(full + QStringLiteral("/a.txt"), "line\r\n", QStringLiteral("modX"));
        ADD_FAILURE() << "the disk is full";
    } catch (const platform::AppError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Disk full"));
        EXPECT_EQ(e.source(), QStringLiteral("modX"));
    }
}

// A write that runs out of space part-way leaves the file as it was.
TEST(AppendToFile, APartialWriteIsTakenBack) {
    support::TempFolder temp;
    support::TmpfsMount disk(temp.path(QStringLiteral("disk")), QStringLiteral("size=64k"));
    ASSERT_TRUE(disk.mounted());
    const QString log = temp.path(QStringLiteral("disk/log.dat"));
    platform::AppendToFile(log, "first\r\n", QString());
    // 56 KiB of filler leaves less than 16 KiB free, so the next append runs out of space part-way
    // through.
    platform::AppendToFile(temp.path(QStringLiteral("disk/filler")), QByteArray(56 * 1024, 'f'), QString());

    EXPECT_EQ(
        support::ErrorNumberOf([&] { platform::AppendToFile(log, QByteArray(16 * 1024, 'x'), QString()); }),
        platform::kErrDiskFull);
    // The file still holds only the first line, and a later append goes on right after it.
    EXPECT_EQ(contentOf(log), QByteArray("first\r\n"));
    platform::AppendToFile(log, "second\r\n", QString());
    EXPECT_EQ(contentOf(log), QByteArray("first\r\nsecond\r\n"));
}

// A replaced file keeps its mode, and a link keeps pointing at the file that now has the bytes.
TEST(ReplaceFileContents, KeepsTheModeAndWritesThroughALink) {
    support::TempFolder temp;
    const QString file = temp.path(QStringLiteral("settings.ini"));
    const QString link = temp.path(QStringLiteral("link.ini"));
    platform::ReplaceFileContents(file, "old", QString());
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::link(file, link));

    platform::ReplaceFileContents(link, "new", QString());
    EXPECT_EQ(contentOf(file), QByteArray("new"));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), file);
    EXPECT_EQ(QFile::permissions(file) & 0x7077,
              QFile::ReadOwner | QFile::WriteOwner);  // owner, group, others
    // Only the file and the link remain, so no temporary copy is left in the folder.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files).size(), 2);
}

}  // namespace
