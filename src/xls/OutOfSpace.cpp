#include "xls/OutOfSpace.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QStorageInfo>

namespace xls {

namespace {
// The most the writer hands the system at once: a volume with less room left is full for it.
constexpr qint64 kRoomForAWrite = qint64(1) << 16;
}  // namespace

bool OutOfSpace(const QFileDevice& file) {
    // Qt calls a write that found no room at all (ENOSPC) a resource error. A write cut short by
    // the disk filling up reports no error, and Windows reports its "disk full" as a plain write
    // error: for those the room left on the file's volume tells.
    if (file.error() == QFileDevice::ResourceError)
        return true;
    const QStorageInfo volume(QFileInfo(file.fileName()).absolutePath());
    return volume.isValid() && volume.isReady() && !volume.isReadOnly() &&
           volume.bytesAvailable() < kRoomForAWrite;
}

}  // namespace xls
