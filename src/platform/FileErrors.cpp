/*
 * Maps system error codes to the program's file error numbers, and writes files so that a failure
 * leaves no partial change. Appends are cut back to the old end of the file; a replacement is
 * written to a scratch file that is renamed over the target. The Windows and POSIX builds give the
 * same functions separate bodies, chosen by Q_OS_WIN. Each failure's system code goes through
 * FileErrorNumber and is thrown as an AppError with the caller's source.
 */
#include "platform/FileErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

// Any code not listed becomes Device I/O error (57), and so does 0.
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
    // EISDIR and ETXTBSY mean the name exists but can't be written, so they count as access
    // errors, not I/O errors.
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
    // The AppError takes the standard description for the mapped number; the system code itself is
    // not kept.
    throw AppError(FileErrorNumber(systemError), source);
}

// How many names ReplaceFileContents tries for its scratch file before it gives up.
constexpr int kScratchNameTries = 8;

// A name beside the file for its new content, unlikely to be taken.
QString scratchName(const QString& path) {
    // A random 32-bit value as 8 zero-padded hex digits: for "a.ini" and the value 0xa3f91c2, the
    // name is "a.ini.0a3f91c2.tmp".
    return path +
           QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// The file a write to path reaches: a link's target.
QString writtenFile(const QString& path) {
    const QFileInfo info(path);
    // The scratch file is made beside the file this returns; renaming it onto the link's own name
    // would replace the link and leave its target unchanged.
    return info.isSymLink() ? info.symLinkTarget() : path;
}

// Creates one folder whose parent is there: 0, or the system's error code.
int makeOneFolder(const QString& path);
// Whether makeOneFolder's error says that the name is taken (by a file: the folder isn't there).
bool nameTaken(int systemError);

}  // namespace

void MakeFolder(const QString& path, const QString& source) {
    // The path is made absolute and cleaned, so the recursion below reaches a root whose
    // absolutePath is the root itself.
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(folder).isDir())
        return;
    const QString parent = QFileInfo(folder).absolutePath();
    // Parents are made first; the recursion stops at the root, where parent equals folder.
    if (parent != folder)
        MakeFolder(parent, source);
    const int error = makeOneFolder(folder);
    // A failure is ignored when the folder exists anyway, for example because another process made
    // it in between.
    if (error == 0 || QFileInfo(folder).isDir())
        return;
    if (nameTaken(error))
        throw AppError(kErrPathFileAccess, source);
    raise(error, source);
}

#ifdef Q_OS_WIN
namespace {

// Writes all the bytes: 0, or the system's error (a write that takes nothing: a full disk).
int writeAll(HANDLE h, const QByteArray& bytes) {
    const char* p = bytes.constData();
    DWORD left = static_cast<DWORD>(bytes.size());
    while (left > 0) {
        DWORD written = 0;
        if (!WriteFile(h, p, left, &written, nullptr))
            return LastSystemError();
        // A write that takes zero bytes would loop forever, so it counts as a full disk.
        if (written == 0)
            return ERROR_DISK_FULL;
        p += written;
        left -= written;
    }
    return 0;
}

}  // namespace

void AppendToFile(const QString& path, const QByteArray& bytes, const QString& source) {
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // OPEN_ALWAYS creates a missing file; the share flags let other handles keep reading and
    // writing the file meanwhile.
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        raise(LastSystemError(), source);
    LARGE_INTEGER end{};
    // end receives the length before the write, which is where a failed write is cut back to.
    int error = SetFilePointerEx(h, LARGE_INTEGER{}, &end, FILE_END) ? writeAll(h, bytes) : LastSystemError();
    if (error && SetFilePointerEx(h, end, nullptr, FILE_BEGIN))
        SetEndOfFile(h);
    // A close failure is kept only when nothing failed before, so the first error is the one
    // raised.
    if (!CloseHandle(h) && !error)
        error = LastSystemError();
    if (error)
        raise(error, source);
}

void ReplaceFileContents(const QString& path, const QByteArray& bytes, const QString& source) {
    const std::wstring target = QDir::toNativeSeparators(writtenFile(path)).toStdWString();
    std::wstring scratch;
    HANDLE h = INVALID_HANDLE_VALUE;
    // CREATE_NEW fails on a taken name, and another random name is then tried, up to
    // kScratchNameTries times; any other failure ends the loop at once.
    for (int i = 0; i < kScratchNameTries && h == INVALID_HANDLE_VALUE; ++i) {
        scratch = QDir::toNativeSeparators(scratchName(writtenFile(path))).toStdWString();
        h = CreateFileW(scratch.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (h == INVALID_HANDLE_VALUE)
        raise(LastSystemError(), source);
    int error = writeAll(h, bytes);
    // Flushing before the move puts the new content on disk before it replaces the old file.
    if (!error && !FlushFileBuffers(h))
        error = LastSystemError();
    if (!CloseHandle(h) && !error)
        error = LastSystemError();
    if (!error &&
        !MoveFileExW(scratch.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = LastSystemError();
    if (error) {
        // The scratch file is deleted on every failure, whatever that deletion returns.
        DeleteFileW(scratch.c_str());
        raise(error, source);
    }
}

namespace {

int makeOneFolder(const QString& path) {
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    return CreateDirectoryW(name.c_str(), nullptr) ? 0 : LastSystemError();
}

bool nameTaken(int systemError) {
    return systemError == ERROR_ALREADY_EXISTS || systemError == ERROR_FILE_EXISTS;
}

}  // namespace
#else
namespace {

// Writes all the bytes: 0, or the system's error (a write that takes nothing: a full disk).
int writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    size_t left = static_cast<size_t>(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte write becomes ENOSPC, so the loop can't spin.
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace

void AppendToFile(const QString& path, const QByteArray& bytes, const QString& source) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        raise(LastSystemError(), source);
    // The length before writing. A failed write is cut back to it, unless lseek itself failed and
    // returned -1.
    const off_t end = ::lseek(fd, 0, SEEK_END);
    int error = writeAll(fd, bytes);
    if (error && end >= 0)
        (void)::ftruncate(fd, end);
    if (::close(fd) != 0 && !error)
        error = errno;
    if (error)
        raise(error, source);
}

void ReplaceFileContents(const QString& path, const QByteArray& bytes, const QString& source) {
    const QByteArray target = QFile::encodeName(writtenFile(path));
    QByteArray scratch;
    int fd = -1;
    for (int i = 0; i < kScratchNameTries && fd < 0; ++i) {
        scratch = QFile::encodeName(scratchName(writtenFile(path)));
        // O_EXCL fails on a taken name, so another process's file is never reused.
        fd = ::open(scratch.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        raise(LastSystemError(), source);
    int error = 0;
    // The file keeps the mode it had; a new one gets the usual mode less the umask.
    struct stat old {};
    // The mode is copied only from a regular file; & 07777 keeps the permission, setuid, setgid
    // and sticky bits.
    if (::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode) &&
        ::fchmod(fd, old.st_mode & 07777) != 0)
        error = errno;
    if (!error)
        error = writeAll(fd, bytes);
    // Some file systems report a full disk only when the data goes out.
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    // The scratch file sits in the target's folder, so rename replaces the target in one step and
    // readers see either the old file or the new one.
    if (!error && ::rename(scratch.constData(), target.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(scratch.constData());
        raise(error, source);
    }
}

namespace {

int makeOneFolder(const QString& path) {
    // The mode 0777 is reduced by the umask.
    return ::mkdir(QFile::encodeName(path).constData(), 0777) == 0 ? 0 : errno;
}

// EEXIST: something already has the name; ENOTDIR: a part of the path is not a folder.
bool nameTaken(int systemError) { return systemError == EEXIST || systemError == ENOTDIR; }

}  // namespace
#endif

}  // namespace platform
