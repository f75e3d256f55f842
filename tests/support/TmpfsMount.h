// A small tmpfs mounted on a folder for the life of the object: a full disk or a read-only folder
// as the kernel itself reports them (root can write into any folder that is merely chmod'ed).
// The mount lives in a mount namespace of the calling thread's own, so nothing outside the test
// sees it. Needs root (CAP_SYS_ADMIN); Linux only.
#pragma once

#include <QString>

namespace support {

class TmpfsMount {
public:
    // options as mount(8) takes them for tmpfs: "size=64k", "ro".
    TmpfsMount(const QString& folder, const QString& options);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return mounted_; }
    // Writes a filler file until the file system says it is full.
    void fill();

private:
    QString folder_;
    bool mounted_ = false;
};

}  // namespace support
