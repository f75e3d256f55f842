// The previous-instance test: a per-user lock file named after the program. The lock is held
// for as long as the guard lives; a second process of the same user finds it taken.
#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace platform {

class InstanceGuard {
public:
    // name: the program's name; folder: where the lock lies (default: the per-user runtime or temp folder).
    explicit InstanceGuard(const QString& name, const QString& folder = QString());
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // True when another running instance holds the lock.
    bool anotherInstanceRunning() const { return !acquired_; }

private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};

}  // namespace platform
