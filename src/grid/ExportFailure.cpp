/*
 * Turns each failure kind of the .XLS writer into a Korean reason and wraps that reason in the
 * fixed failure message. Folder, disk and write failures reuse the platform's shared file-failure
 * wording, so every export words them alike.
 */
#include "grid/ExportFailure.h"

#include "platform/FileFailure.h"

#include <QLocale>

namespace grid {

namespace {

// Counts use the Korean locale's digit grouping, so 1000 shows as "1,000".
QString count(int n) { return QLocale(QLocale::Korean, QLocale::SouthKorea).toString(n); }

}  // namespace

QString ExportFailureReason(const xls::WriteError& error, const ExportTarget& target) {
    using platform::FileFailure;
    switch (error.failure) {
    case xls::Failure::TooManyHeadingRows:
        return QStringLiteral("머리글이 %1행을 넘어 엑셀 파일(.XLS)의 시트에 자료를 담을 수 없습니다.")
            .arg(count(xls::kMaxRows - 1));
    case xls::Failure::TooManyColumns:
        return QStringLiteral("열이 %1개를 넘어 엑셀 파일(.XLS)에 담을 수 없습니다.")
            .arg(count(xls::kMaxColumns));
    case xls::Failure::FolderNotWritable:
        return platform::FileFailureReason(FileFailure::FolderNotWritable, target.folder);
    case xls::Failure::DiskFull: return platform::FileFailureReason(FileFailure::DiskFull);
    case xls::Failure::BadSheetName:
        return QStringLiteral("시트 이름으로 쓸 수 없는 이름입니다: ") + target.sheetName;
    case xls::Failure::TooLarge: return QStringLiteral("엑셀 파일(.XLS)이 가질 수 있는 크기를 넘습니다.");
    case xls::Failure::WriteFailed: return platform::FileFailureReason(FileFailure::WriteFailed);
    // None, like any value not listed, yields an empty reason, and ExportFailureMessage then adds
    // no second line.
    case xls::Failure::None: break;
    }
    return QString();
}

QString ExportFailureMessage(const xls::WriteError& error, const ExportTarget& target) {
    QString message = QStringLiteral("엑셀로 내보내기에 실패했습니다.");
    const QString reason = ExportFailureReason(error, target);
    if (!reason.isEmpty())
        message += QStringLiteral("\n") + reason;
    return message;
}

}  // namespace grid
