#include "grid/modExcel.h"

#include "forms/modMsgBox.h"
#include "grid/ExportFailure.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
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

// A failed step is shown and the export goes on with the next one, so that the grid is put back
// as it was whatever failed.
const platform::ReportAndGoOn step(kProcedure, kModule);

}  // namespace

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

    step([&] { grid->setReDraw(false); });
    int refStyle = kRefStyleA1;
    step([&] {
        refStyle = grid->getRefStyle();
        if (refStyle != kRefStyleA1)
            grid->setRefStyle(kRefStyleA1);
    });
    step([&] {
        grid->setPrintColHeaders(false);
        grid->setPrintRowHeaders(false);
    });

    // The headers become the first rows of the sheet. Only what was really added is taken away
    // afterwards, so a failure half-way can never cost a data row.
    int addedMaxRows = 0;
    int insertedRows = 0;
    if (options.copyHeaders) {
        step([&] {
            const int headerRows = grid->colHeaderRows();
            grid->setMaxRows(grid->maxRows() + headerRows);
            addedMaxRows = headerRows;
            for (int r = 1; r <= headerRows; ++r) {
                grid->insertRows(r, 1);
                ++insertedRows;
                grid->setRow(r);
                for (int c = 1; c <= grid->maxCols(); ++c) {
                    grid->setCol(c);
                    grid->setCellType(kCellTypeStaticText);
                    grid->setTypeHAlign(kHAlignCenter);
                    grid->setTypeVAlign(kVAlignCenter);
                    grid->setFontBold(true);
                    grid->setText(c, r, GetSpreadText(*grid, c, kFirstHeaderRow - 1 + r));
                }
            }
        });
    }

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
        bool wasProtected = false;
        step([&] {
            if (grid->protect()) {
                grid->setProtect(false);
                wasProtected = true;
            }
        });
        if (!workbook.isEmpty())
            step([&] { exported = grid->ExportToExcel(workbook, options.sheetName, logFile, &why); });
        step([&] {
            if (wasProtected)
                grid->setProtect(true);
        });
    }

    QString result;
    if (!exported) {
        platform::ui().msgBox(ExportFailureMessage(why, {dir, options.sheetName, addedMaxRows}),
                              platform::kExclamation, platform::AppInfo::title());
    } else {
        result = workbook;
        if (options.openAfter)
            platform::ui().openWithShell(workbook);  // a failure to open is not reported
    }

    step([&] {
        if (insertedRows > 0)
            grid->deleteRows(1, insertedRows);
        if (addedMaxRows > 0)
            grid->setMaxRows(grid->maxRows() - addedMaxRows);
    });
    step([&] {
        if (refStyle != kRefStyleA1)
            grid->setRefStyle(refStyle);
    });
    step([&] { grid->setReDraw(true); });
    return result;
}

}  // namespace grid
