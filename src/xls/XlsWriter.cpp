#include "xls/XlsWriter.h"

#include "xls/BiffRecords.h"
#include "xls/CompoundFile.h"
#include "xls/OutOfSpace.h"
#include "xls/SharedStrings.h"
#include "xls/SheetParts.h"
#include "xls/SheetWriter.h"
#include "xls/WorkbookWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

namespace xls {

namespace {

// Puts the finished workbook in place of any file of that name, in one step.
void renameOver(const QString& from, const QString& to, std::error_code& error) {
#ifdef _WIN32
    // The C++ library's rename fails on Windows for a file just written by a QTemporaryFile
    // ("Input/output error"); MoveFileEx is the system's own replace.
    error.clear();
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    if (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = GetLastError();
        error = (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL)
                    ? std::make_error_code(std::errc::no_space_on_device)
                    : std::error_code(int(code), std::system_category());
    }
#else
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                            error);
#endif
}

bool fail(WriteError* error, Failure failure, const QString& why) {
    if (error)
        *error = {failure, why};
    return false;
}

// A write that failed: on a full disk, or for the reason the file gives.
bool failWrite(WriteError* error, bool outOfSpace, const QString& what, const QFileDevice& file) {
    return fail(error, outOfSpace ? Failure::DiskFull : Failure::WriteFailed,
                QStringLiteral("cannot write %1: %2")
                    .arg(what, outOfSpace ? QStringLiteral("the disk is full") : file.errorString()));
}

// A file that could not be made in the folder: a full disk, or a folder that can't be written.
bool failCreate(WriteError* error, const QTemporaryFile& file, const QString& folder) {
    return fail(error, OutOfSpace(file) ? Failure::DiskFull : Failure::FolderNotWritable,
                QStringLiteral("cannot create a file in %1: %2").arg(folder, file.errorString()));
}

}  // namespace

bool WriteXls(const QString& path, const QString& sheetName, const SheetSource& source, WriteError* error,
              const WriteProgress& progress) {
    const int rows = std::max(source.rowCount(), 0);
    const int cols = source.columnCount();
    const int headingRows = std::clamp(source.headingRows(), 0, rows);
    if (headingRows >= kMaxRows)
        return fail(error, Failure::TooManyHeadingRows,
                    QStringLiteral("%1 heading rows leave no room for data on a sheet of %2 rows")
                        .arg(headingRows)
                        .arg(kMaxRows));
    if (cols < 0 || cols > kMaxColumns)
        return fail(error, Failure::TooManyColumns,
                    QStringLiteral("%1 columns exceed the sheet's %2").arg(cols).arg(kMaxColumns));
    if (!ValidSheetName(sheetName))
        return fail(error, Failure::BadSheetName, QStringLiteral("invalid sheet name \"%1\"").arg(sheetName));

    // The sheets go to a scratch file first, one after the other: the string table they fill
    // must come before them.
    const QString folder = QFileInfo(path).absolutePath();
    QTemporaryFile sheetFile(QDir(folder).filePath(QStringLiteral(".xls-sheet-XXXXXX")));
    if (!sheetFile.open())
        return failCreate(error, sheetFile, folder);
    SharedStrings sst;
    FileOut sheetOut(sheetFile);
    std::vector<WrittenSheet> sheets;
    for (const SheetPart& part : SplitIntoSheets(sheetName, rows, headingRows, kMaxRows)) {
        sheets.push_back({part.name, sheetOut.pos()});
        WriteSheet(sheetOut, source, headingRows, part, sheets.size() == 1, sst, progress);
    }
    if (!sheetOut.flush())
        return failWrite(error, sheetOut.outOfSpace(), QStringLiteral("the scratch file"), sheetFile);
    if (sheetOut.pos() + static_cast<qint64>(sst.bytes()) * 2 > 0xF0000000ll)
        return fail(error, Failure::TooLarge,
                    QStringLiteral("the workbook would exceed the size an .XLS file can have"));

    // Written beside the target and renamed at the end, so a failure leaves no file behind and
    // a file of the same name is replaced whole or not at all.
    QString finished;
    {
        QTemporaryFile file(QDir(folder).filePath(QStringLiteral(".xls-XXXXXX")));
        if (!file.open())
            return failCreate(error, file, folder);
        CompoundFileWriter cf(file);
        const bool written = WriteWorkbook(cf, sheets, sst, sheetFile, sheetOut.pos()) &&
                             cf.finish(QStringLiteral("Workbook"));
        if (!written || !file.flush())
            return failWrite(error, written ? OutOfSpace(file) : cf.outOfSpace(), path, file);
        // A workbook is an ordinary user file, not a private scratch file.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        file.setAutoRemove(false);
        finished = file.fileName();
    }  // a temporary file lets go of its handle only here, and Windows renames no open file
    std::error_code renameError;
    renameOver(finished, path, renameError);
    if (renameError) {
        QFile::remove(finished);
        return fail(
            error,
            renameError == std::errc::no_space_on_device ? Failure::DiskFull : Failure::FolderNotWritable,
            QStringLiteral("cannot save %1: %2").arg(path, QString::fromStdString(renameError.message())));
    }
    return true;
}

bool WriteXls(const QString& path, const QString& sheetName, const SheetSource& source, QString* error) {
    WriteError why;
    const bool ok = WriteXls(path, sheetName, source, &why);
    if (error)
        *error = why.detail;
    return ok;
}

}  // namespace xls
