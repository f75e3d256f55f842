// Why a file could not be read or written, in the words a message box gives the user. The
// system's own texts (QFile::errorString, strerror) are English and belong in logs only; every
// box that names a file failure takes its reason from here, so one failure reads the same
// everywhere.
#pragma once

#include <QString>

class QFileDevice;

namespace platform {

enum class FileFailure {
    NotFound,           // the file to read is not there
    NotReadable,        // it is there but can't be opened
    ReadFailed,         // opened, but reading it failed
    FolderNotFound,     // the folder to write in is not there (or is a file)
    FolderNotWritable,  // no file can be made in it (read-only, no rights)
    DiskFull,
    WriteFailed,  // any other failed write
};

// The reason as one line: a sentence, followed by ": " and path where one is given (the file, or
// for the two folder failures the folder), in the system's separators.
QString FileFailureReason(FileFailure failure, const QString& path = QString());

// What made a file that has just failed to open, read, write or commit fail, told from the file
// and its folder as they are now. Ask before anything is removed that could free room.
FileFailure FileFailureOf(const QFileDevice& file, bool writing);

// That failure's reason, naming the file (or for a folder failure its folder).
QString FileFailureReasonOf(const QFileDevice& file, bool writing);

}  // namespace platform
