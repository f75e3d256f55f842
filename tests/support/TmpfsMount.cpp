#include "support/TmpfsMount.h"

#include <QByteArray>
#include <QDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace support {

namespace {

// Once per thread: a mount namespace of its own whose mounts don't travel back to the parent's.
bool privateMountNamespace() {
    thread_local bool done = false;
    if (done)
        return true;
    bool own = ::unshare(CLONE_NEWNS) == 0;
    // In a chroot whose root is not a mount point (a fresh Debian root for a clean build, say) "/"
    // cannot be made private: where the parent's mounts are shared, the test's mounts then show
    // there too for as long as they last (their destructors take them down).
    if (own && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        own = errno == EINVAL;
    if (!own) {
        ADD_FAILURE() << "no mount namespace of our own (" << std::strerror(errno)
                      << "): the test needs root";
        return false;
    }
    done = true;
    return true;
}

}  // namespace

TmpfsMount::TmpfsMount(const QString& folder, const QString& options) : folder_(folder) {
    QDir().mkpath(folder_);
    if (!privateMountNamespace())
        return;
    const QByteArray path = folder_.toUtf8();
    QByteArray extra;
    unsigned long flags = 0;
    for (const QString& o : options.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (o == QLatin1String("ro"))
            flags |= MS_RDONLY;
        else
            extra += (extra.isEmpty() ? "" : ",") + o.toUtf8();
    }
    const char* data = extra.isEmpty() ? nullptr : extra.constData();
    if (::mount("tmpfs", path.constData(), "tmpfs", flags, data) != 0) {
        ADD_FAILURE() << "mount tmpfs on " << path.constData() << ": " << std::strerror(errno);
        return;
    }
    mounted_ = true;
}

TmpfsMount::~TmpfsMount() {
    if (mounted_ && ::umount2(folder_.toUtf8().constData(), MNT_DETACH) != 0)
        ADD_FAILURE() << "umount " << folder_.toStdString() << ": " << std::strerror(errno);
}

void TmpfsMount::fill() {
    const QByteArray path = QDir(folder_).filePath(QStringLiteral("filler")).toUtf8();
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const QByteArray block(4096, 'f');
    ssize_t n = 0;
    do {
        n = ::write(fd, block.constData(), static_cast<size_t>(block.size()));
    } while (n > 0);
    const int error = errno;
    ::close(fd);
    EXPECT_EQ(error, ENOSPC) << std::strerror(error);
}

}  // namespace support
