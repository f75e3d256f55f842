#include "platform/InstanceGuard.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace platform {

InstanceGuard::InstanceGuard(const QString& name, const QString& folder) {
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    lock_ = std::make_unique<QLockFile>(QDir(dir).filePath(name + QStringLiteral(".instance.lock")));
    lock_->setStaleLockTime(0);  // a lock of a crashed process is stale at once (its pid is gone)
    acquired_ = lock_->tryLock(0);
    if (!acquired_ && lock_->error() == QLockFile::LockFailedError && lock_->removeStaleLockFile())
        acquired_ = lock_->tryLock(0);
}

InstanceGuard::~InstanceGuard() = default;

}  // namespace platform
