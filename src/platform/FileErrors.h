// Failed file operations as the program's error numbers, for every writer of files (SQL logs,
// exports, layout files): a full disk is "Disk full" (61), a refused write "Path/File access
// error" (75), a missing folder "Path not found" (76), anything else "Device I/O error" (57).
#pragma once

#include "platform/AppError.h"

#include <QByteArray>
#include <QString>

namespace platform {

// The number for a system error code: errno, or GetLastError() on Windows.
ErrorNumber FileErrorNumber(int systemError);
// The calling thread's last system error code (errno, or GetLastError() on Windows); read it
// straight after the call that failed.
int LastSystemError();

// Appends bytes to a file, creating it when missing. A write that fails part-way is taken back,
// so the file never keeps half of it. Raises AppError(FileErrorNumber(...), source).
void AppendToFile(const QString& path, const QByteArray& bytes, const QString& source);

// Replaces a file's whole content (a link: its target's). The bytes go to a scratch file beside
// it, which takes the file's place only once written and flushed, so a failure leaves the old
// file whole and no scratch file behind. Raises AppError(FileErrorNumber(...), source).
// (Not "ReplaceFile": <windows.h> makes that name a macro.)
void ReplaceFileContents(const QString& path, const QByteArray& bytes, const QString& source);

// Creates a folder and any missing folder above it. A name on the way that is taken by a file
// is "Path/File access error" (75); other failures raise AppError(FileErrorNumber(...), source).
void MakeFolder(const QString& path, const QString& source);

}  // namespace platform
