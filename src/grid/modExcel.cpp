#include "grid/modExcel.h"

#include "forms/modMsgBox.h"
#include "grid/ExportFailure.h"
#include "grid/SpreadGrid.h"
#include "platform/AppError.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/UiService.h"
#include "xls/XlsWriter.h"

#include <QDir>
#include <QFileInfo>

namespace grid {

namespace {

const QString kProcedure = QStringLiteral("ExportToExcelFile");
const QString kModule = QStringLiteral("modExcel");

// A failed step is shown and the export goes on with the next one.
const platform::ReportAndGoOn step(kProcedure, kModule);

}  // namespace

// The sheet is built from the grid as it stands (SpreadGrid::ExportToExcel reads it through
// GridSheet, headings first), so nothing of the grid has to be rearranged for the export or put
// back afterwards.
QString ExportToExcelFile(SpreadGrid* grid, const ExportOptions& options) {
    const QString& fileName = options.fileName;
    const QString& folder = options.folder;
    int dataRows = 0;
    step([&] { dataRows = grid->dataRowCnt(); });  // a failed count reads as an empty grid
    if (dataRows == 0 && !options.allowEmpty) {
        forms::MsgInfo(QStringLiteral("엑셀로 보낼 데이터가 없습니다.") + QStringLiteral("\n") +
                       QStringLiteral("자료 조회 후 엑셀로 보내세요."));
        return QString();
    }
    if (!options.noConfirm) {
        int answer = platform::kAnswerNo;
        const QString question = QStringLiteral("엑셀로 자료를 내보내기 하시겠습니까?");
        if (!step([&] { answer = forms::MsgYesNo(question, QString(), true); }))
            return QString();
        if (answer == platform::kAnswerNo)
            return QString();
    }

    // Printing without the grid's own headers, as the headings are in the sheet's first rows:
    // settings this grid accepts and ignores (it doesn't print).
    step([&] {
        grid->setPrintColHeaders(false);
        grid->setPrintRowHeaders(false);
    });
    int headingRows = 0;
    if (options.copyHeaders)
        step([&] { headingRows = grid->colHeaderRows(); });

    // One time stamp for both names.
    QString workbook, logFile;
    const QString dir =
        folder.isEmpty() ? platform::AppInfo::programPath(QStringLiteral("ExpExcel")) : folder;
    xls::WriteError why;
    step([&] {
        if (!QDir().mkpath(dir)) {
            why.failure = xls::Failure::FolderNotWritable;
            throw platform::AppError(platform::kErrPathFileAccess, kModule);
        }
        const QString base = QDir(dir).filePath(
            fileName.isEmpty()
                ? QStringLiteral("Exp") + platform::Now().toString(QStringLiteral("yyMMdd_HHmmss"))
                : fileName);
        workbook = fileName.isEmpty() ? base + QStringLiteral(".XLS") : base;
        logFile = (fileName.isEmpty() ? base : QDir(dir).filePath(QFileInfo(fileName).completeBaseName())) +
                  QStringLiteral("LOG.TXT");
    });

    bool exported = false;
    {
        platform::WaitCursor hourglass;
        if (!workbook.isEmpty())
            step([&] {
                exported = grid->ExportToExcel(workbook, options.sheetName, logFile, &why, headingRows);
            });
    }

    if (!exported) {
        platform::ui().msgBox(ExportFailureMessage(why, {dir, options.sheetName}),
                              platform::kExclamation, platform::AppInfo::title());
        return QString();
    }
    if (options.openAfter)
        platform::ui().openWithShell(workbook);  // a failure to open is not reported
    return workbook;
}

}  // namespace grid
