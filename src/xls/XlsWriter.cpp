#include "xls/XlsWriter.h"

#include "xls/BiffRecords.h"
#include "xls/CompoundFile.h"
#include "xls/SharedStrings.h"
#include "xls/SheetWriter.h"
#include "xls/WorkbookWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <filesystem>

namespace xls {

namespace {

bool validSheetName(const QString& name) {
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    if (name.isEmpty() || name.size() > 31)
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) { return forbidden.contains(c); });
}

bool fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

}  // namespace

bool WriteXls(const QString& path, const QString& sheetName, const SheetSource& source, QString* error) {
    const int rows = source.rowCount();
    const int cols = source.columnCount();
    if (rows < 0 || cols < 0 || rows > kMaxRows || cols > kMaxColumns)
        return fail(error, QStringLiteral("%1 rows x %2 columns exceed the sheet's %3 x %4")
                               .arg(rows).arg(cols).arg(kMaxRows).arg(kMaxColumns));
    if (!validSheetName(sheetName))
        return fail(error, QStringLiteral("invalid sheet name \"%1\"").arg(sheetName));

    // The sheet goes to a scratch file first: the string table it fills must come before it.
    const QString folder = QFileInfo(path).absolutePath();
    QTemporaryFile sheetFile(QDir(folder).filePath(QStringLiteral(".xls-sheet-XXXXXX")));
    if (!sheetFile.open())
        return fail(error, QStringLiteral("cannot create a scratch file in %1: %2").arg(folder, sheetFile.errorString()));
    SharedStrings sst;
    FileOut sheetOut(sheetFile);
    WriteSheet(sheetOut, source, sst);
    if (!sheetOut.flush())
        return fail(error, QStringLiteral("cannot write the scratch file: %1").arg(sheetFile.errorString()));
    if (sheetOut.pos() + static_cast<qint64>(sst.bytes()) * 2 > 0xF0000000ll)
        return fail(error, QStringLiteral("the workbook would exceed the size an .XLS file can have"));

    // Written beside the target and renamed at the end, so a failure leaves no file behind and
    // a file of the same name is replaced whole or not at all.
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral(".xls-XXXXXX")));
    if (!file.open())
        return fail(error, QStringLiteral("cannot create a file in %1: %2").arg(folder, file.errorString()));
    CompoundFileWriter cf(file);
    if (!WriteWorkbook(cf, sheetName, sst, sheetFile, sheetOut.pos()) || !cf.finish(QStringLiteral("Workbook")) ||
        !file.flush())
        return fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    file.close();
    // A workbook is an ordinary user file, not a private scratch file.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    std::error_code renameError;
    std::filesystem::rename(QFile::encodeName(file.fileName()).toStdString(),
                            QFile::encodeName(path).toStdString(), renameError);
    if (renameError)
        return fail(error, QStringLiteral("cannot save %1: %2").arg(path, QString::fromStdString(renameError.message())));
    file.setAutoRemove(false);  // it is the workbook now
    return true;
}

}  // namespace xls
