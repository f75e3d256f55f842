#include "platform/FileErrors.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

ErrorNumber FileErrorNumber(int systemError) {
#ifdef Q_OS_WIN
    switch (systemError) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return kErrDiskFull;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return kErrPathFileAccess;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE: return kErrPathNotFound;
    default: return kErrDeviceIO;
    }
#else
    switch (systemError) {
    case ENOSPC:
    case EDQUOT: return kErrDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return kErrPathFileAccess;
    case ENOENT:
    case ENOTDIR: return kErrPathNotFound;
    default: return kErrDeviceIO;
    }
#endif
}

int LastSystemError() {
#ifdef Q_OS_WIN
    return static_cast<int>(GetLastError());
#else
    return errno;
#endif
}

namespace {

[[noreturn]] void raise(int systemError, const QString& source) {
    throw AppError(FileErrorNumber(systemError), source);
}

}  // namespace

#ifdef Q_OS_WIN
void AppendToFile(const QString& path, const QByteArray& bytes, const QString& source) {
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        raise(LastSystemError(), source);
    LARGE_INTEGER end{};
    const char* p = bytes.constData();
    DWORD left = static_cast<DWORD>(bytes.size());
    int error = 0;
    if (!SetFilePointerEx(h, LARGE_INTEGER{}, &end, FILE_END))
        error = LastSystemError();
    while (!error && left > 0) {
        DWORD written = 0;
        if (!WriteFile(h, p, left, &written, nullptr))
            error = LastSystemError();
        else if (written == 0)
            error = ERROR_DISK_FULL;
        p += written;
        left -= written;
    }
    if (error && SetFilePointerEx(h, end, nullptr, FILE_BEGIN))
        SetEndOfFile(h);
    if (!CloseHandle(h) && !error)
        error = LastSystemError();
    if (error)
        raise(error, source);
}
#else
void AppendToFile(const QString& path, const QByteArray& bytes, const QString& source) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        raise(LastSystemError(), source);
    const off_t end = ::lseek(fd, 0, SEEK_END);
    const char* p = bytes.constData();
    size_t left = static_cast<size_t>(bytes.size());
    int error = 0;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (error && end >= 0)
        (void)::ftruncate(fd, end);
    if (::close(fd) != 0 && !error)
        error = errno;
    if (error)
        raise(error, source);
}
#endif

}  // namespace platform
