// The grid's export: the grid handed to the .XLS writer as a sheet (GridSheet), and the export log.
#include "grid/SpreadGrid.h"

#include "grid/GridSheet.h"
#include "platform/AnsiCodec.h"
#include "xls/XlsWriter.h"

#include <QDateTime>
#include <QSaveFile>

namespace grid {

namespace {

// Through a scratch file put in place at the end: a log that can't be written whole (a full
// disk) leaves no empty or cut file behind.
void WriteExportLog(const QString& logFile, const QString& file, const QString& sheetName,
                    const xls::SheetSource& sheet, bool ok, const xls::WriteError& error) {
    QSaveFile log(logFile);
    if (!log.open(QIODevice::WriteOnly))
        return;
    const QString outcome =
        ok ? QStringLiteral("Succeeded\r\n") : QStringLiteral("Failed: %1\r\n").arg(error.detail);
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString text = now +
                         QStringLiteral(" Export to %1, sheet %2: %3 rows, %4 columns\r\n")
                             .arg(file, sheetName)
                             .arg(sheet.rowCount())
                             .arg(sheet.columnCount()) +
                         outcome;
    const QByteArray bytes = platform::ToAnsi(text);
    // The last bytes go out only with the flush: a failure there must drop the log too.
    if (log.write(bytes) != bytes.size() || !log.flush())
        log.cancelWriting();
    log.commit();
}

}  // namespace

bool SpreadGrid::ExportToExcel(const QString& file, const QString& sheetName, const QString& logFile,
                               xls::WriteError* why, int headingRows) {
    const GridSheet sheet(*this, headingRows);
    xls::WriteError error;
    const bool ok = xls::WriteXls(file, sheetName, sheet, &error, [this](int rowsWritten, int rowCount) {
        emit ExportProgress(rowsWritten, rowCount);
    });
    if (!logFile.isEmpty())
        WriteExportLog(logFile, file, sheetName, sheet, ok, error);
    if (why)
        *why = error;
    return ok;
}

}  // namespace grid
