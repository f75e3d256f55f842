#include "platform/FileFailure.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QStorageInfo>

namespace platform {

namespace {

// A volume with less room than one ordinary write is full for every practical purpose.
constexpr qint64 kRoomForAWrite = qint64(1) << 16;

bool volumeFull(const QString& folder) {
    const QStorageInfo volume(folder);
    return volume.isValid() && volume.isReady() && !volume.isReadOnly() &&
           volume.bytesAvailable() < kRoomForAWrite;
}

}  // namespace

QString FileFailureReason(FileFailure failure, const QString& path) {
    QString sentence;
    switch (failure) {
    case FileFailure::NotFound: sentence = QStringLiteral("파일이 없습니다"); break;
    case FileFailure::NotReadable: sentence = QStringLiteral("파일을 열 수 없습니다"); break;
    case FileFailure::ReadFailed: sentence = QStringLiteral("파일을 읽는 중에 오류가 났습니다"); break;
    case FileFailure::FolderNotFound: sentence = QStringLiteral("폴더가 없습니다"); break;
    case FileFailure::FolderNotWritable: sentence = QStringLiteral("폴더에 파일을 쓸 수 없습니다"); break;
    case FileFailure::DiskFull: sentence = QStringLiteral("디스크 공간이 부족합니다"); break;
    case FileFailure::WriteFailed: sentence = QStringLiteral("파일을 쓰는 중에 오류가 났습니다"); break;
    }
    return path.isEmpty() ? sentence + QStringLiteral(".")
                          : sentence + QStringLiteral(": ") + QDir::toNativeSeparators(path);
}

FileFailure FileFailureOf(const QFileDevice& file, bool writing) {
    const QFileInfo info(file.fileName());
    const QFileInfo folder(info.absolutePath());
    if (!writing) {
        if (!info.exists())
            return FileFailure::NotFound;
        if (info.isDir() || !info.isReadable() || file.error() == QFileDevice::OpenError)
            return FileFailure::NotReadable;
        return FileFailure::ReadFailed;
    }
    if (!folder.isDir())
        return FileFailure::FolderNotFound;
    // Qt calls a write that found no room at all a resource error; a write cut short by the disk
    // filling up, and Windows's "disk full", show only in the room left.
    if (file.error() == QFileDevice::ResourceError || volumeFull(folder.absoluteFilePath()))
        return FileFailure::DiskFull;
    if (!folder.isWritable())
        return FileFailure::FolderNotWritable;
    return FileFailure::WriteFailed;
}

QString FileFailureReasonOf(const QFileDevice& file, bool writing) {
    const FileFailure failure = FileFailureOf(file, writing);
    const QFileInfo info(file.fileName());
    const bool folder = failure == FileFailure::FolderNotFound || failure == FileFailure::FolderNotWritable;
    return FileFailureReason(failure, folder ? info.absolutePath() : info.absoluteFilePath());
}

}  // namespace platform
