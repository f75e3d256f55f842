#include "xls/OutOfSpace.h"

#include <QFileDevice>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#endif

namespace xls {

bool OutOfSpace(const QFileDevice& file) {
#ifdef Q_OS_WIN
    Q_UNUSED(file);
    const DWORD code = GetLastError();
    return code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL;
#else
    // Qt reports a write that found no space (ENOSPC) as a resource error; a file that could not
    // be made is an open error, and only then does errno still tell why.
    return file.error() == QFileDevice::ResourceError || (file.error() == QFileDevice::OpenError && errno == ENOSPC);
#endif
}

}  // namespace xls
