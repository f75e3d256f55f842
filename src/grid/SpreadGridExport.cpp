// The grid's export: its data rows handed to the .XLS writer as a sheet, and the export log.
#include "grid/SpreadGrid.h"

#include "grid/SpreadModel.h"
#include "platform/AnsiCodec.h"
#include "util/VbConvert.h"
#include "xls/XlsWriter.h"

#include <QDateTime>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <optional>

namespace grid {

namespace {

// The grid's data rows as a sheet for the .XLS writer, read cell by cell without a copy.
class GridSheet : public xls::SheetSource {
public:
    explicit GridSheet(SpreadGrid& g) : g_(g), m_(*g.spreadModel()) {}
    int rowCount() const override { return m_.storedRowCount(); }
    int columnCount() const override { return m_.storedColumnCount(); }
    double columnWidthChars(int column) const override { return g_.colWidth(column + 1); }
    bool columnHidden(int column) const override { return m_.columnHidden(column); }
    xls::Cell cell(int row, int column) const override {
        if (column == 0 && row % kRowsPerProgress == 0 && row > 0)
            emit g_.ExportProgress(row, m_.storedRowCount());
        xls::Cell out;
        CellFormat f = m_.format(row, column);
        out.bold = f.bold;
        out.hAlign = sheetHAlign(f.hAlign);
        out.vAlign = sheetVAlign(f.vAlign);
        if (m_.formulaAt(row, column)) {
            // A formula exports its result; one without a value (division by zero) stays empty.
            if (auto v = m_.cellNumber(row, column)) {
                out.kind = xls::Cell::Number;
                out.number = f.type == kCellTypeNumber ? Rounded(*v, f.decPlaces) : *v;
            }
            return out;
        }
        bool numeric = f.type == kCellTypeNumber || f.type == kCellTypePercent || f.type == kCellTypeCheckBox;
        if (numeric) {
            // Most number cells hold a plain decimal: read without building a QString.
            if (std::optional<double> v = m_.plainNumber(row, column)) {
                out.kind = xls::Cell::Number;
                out.number = f.type == kCellTypeNumber ? Rounded(*v, f.decPlaces) : *v;
                return out;
            }
        }
        const QString text = m_.text(row, column);
        if (text.isEmpty())
            return out;
        if (numeric && util::IsNumeric(text)) {
            out.kind = xls::Cell::Number;
            out.number = util::Val(text);
            if (f.type == kCellTypeNumber)
                out.number = Rounded(out.number, f.decPlaces);
        } else if (f.type == kCellTypeCheckBox) {
            out.kind = xls::Cell::Number;
            out.number = util::Val(text) != 0 ? 1 : 0;
        } else if (f.type == kCellTypeNumber || f.type == kCellTypePercent) {
            // A number cell shows nothing for text that is not a number; neither does the sheet.
        } else {
            out.kind = xls::Cell::Text;
            out.text = text;
        }
        return out;
    }

private:
    // The grid's alignment: by cell type (-1) is what the sheet's "general" does too.
    static xls::HAlign sheetHAlign(int h) {
        return h == kHAlignLeft     ? xls::HAlign::Left
               : h == kHAlignRight  ? xls::HAlign::Right
               : h == kHAlignCenter ? xls::HAlign::Center
                                    : xls::HAlign::General;
    }
    static xls::VAlign sheetVAlign(int v) {
        return v == kVAlignTop      ? xls::VAlign::Top
               : v == kVAlignBottom ? xls::VAlign::Bottom
                                    : xls::VAlign::Center;
    }
    static double Rounded(double v, int places) {
        double scale = std::pow(10.0, std::clamp(places, 0, 14));
        return std::round(v * scale) / scale;
    }
    static constexpr int kRowsPerProgress = 500;
    SpreadGrid& g_;
    const SpreadModel& m_;
};

}  // namespace

bool SpreadGrid::ExportToExcel(const QString& file, const QString& sheetName, const QString& logFile,
                               xls::WriteError* why) {
    GridSheet sheet(*this);
    xls::WriteError error;
    const bool ok = xls::WriteXls(file, sheetName, sheet, &error);
    if (!logFile.isEmpty()) {
        // Through a scratch file put in place at the end: a log that can't be written whole (a
        // full disk) leaves no empty or cut file behind.
        QSaveFile log(logFile);
        if (log.open(QIODevice::WriteOnly)) {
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
    }
    if (why)
        *why = error;
    return ok;
}

}  // namespace grid
