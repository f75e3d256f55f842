/*
 * Runs the XLS_DUMP_SCRIPT through the host Python, parses the JSON it prints into a ReadBack and
 * gives the tests ways to look into it. The cell accessors index each cell's [kind, value, bold,
 * horizontal, vertical] array; ListOverSheets walks a multi-sheet dump and compares it, sheet by
 * sheet, with headings and a row generator.
 */
#include "XlsWriterReadBack.h"

#include <QJsonArray>
#include <QJsonDocument>
#include "support/HostPython.h"

namespace support_xls {

namespace {
// Rows or columns out of range give QJsonArray's undefined values, so the accessors return empty
// text, false or -1 rather than failing.
QJsonArray cellAt(const QJsonObject& sheet, int r, int c) {
    return sheet.value("cells").toArray().at(r).toArray().at(c).toArray();
}
}  // namespace

QString ReadBack::kind(int r, int c) const { return cellAt(sheet, r, c).at(0).toString(); }
QJsonValue ReadBack::value(int r, int c) const { return cellAt(sheet, r, c).at(1); }
bool ReadBack::bold(int r, int c) const { return cellAt(sheet, r, c).at(2).toBool(); }
int ReadBack::hAlign(int r, int c) const { return cellAt(sheet, r, c).at(3).toInt(-1); }
int ReadBack::vAlign(int r, int c) const { return cellAt(sheet, r, c).at(4).toInt(-1); }

namespace {

ReadBack dump(const QStringList& args) {
    ReadBack result;
    const support::HostPythonRun run =
        support::RunHostPython(QStringList{QStringLiteral(XLS_DUMP_SCRIPT)} + args);
    // unavailable is set only when Python could not run at all; a run that does not finish or
    // exits non-zero leaves it false, so ASSERT_READ_BACK fails instead of skipping, with the
    // script's error output as the message.
    if (!run.available || !run.finished || run.exitCode != 0) {
        result.unavailable = !run.available;
        result.error = QString::fromUtf8(run.err);
        return result;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(run.out, &err);
    // ok needs JSON that parses to an object; error is filled even on success and only matters
    // when ok is false.
    result.ok = err.error == QJsonParseError::NoError && doc.isObject();
    result.error = err.errorString();
    result.sheet = doc.object();
    return result;
}

}  // namespace

ReadBack ReadXls(const QString& path, bool summary) {
    return dump(summary ? QStringList{path, QStringLiteral("summary")} : QStringList{path});
}

ReadBack ReadXlsSheets(const QString& path) { return dump({path, QStringLiteral("values")}); }

testing::AssertionResult ListOverSheets(const ReadBack& book, const QStringList& sheetNames,
                                        const std::vector<QJsonArray>& headings, int dataRows,
                                        const std::function<QJsonArray(int)>& row, int rowsPerSheet) {
    QStringList names;
    for (const QJsonValue& name : book.sheet["sheets"].toArray())
        names << name.toString();
    if (names != sheetNames)
        return testing::AssertionFailure() << "sheets " << names.join(", ").toStdString() << ", expected "
                                           << sheetNames.join(", ").toStdString();
    const QJsonArray each = book.sheet["each"].toArray();
    const int headingRows = static_cast<int>(headings.size());
    // next carries across sheets, so the data must go on from one sheet's last row to the next
    // sheet's first data row.
    int next = 0;  // the data row the next sheet row must hold
    for (int s = 0; s < each.size(); ++s) {
        const QJsonObject sheet = each[s].toObject();
        const QJsonArray rows = sheet["rows"].toArray();
        const std::string where = "sheet " + names[s].toStdString();
        if (sheet["selected"].toBool() != (s == 0))
            return testing::AssertionFailure() << where << (s == 0 ? " is not" : " is") << " selected";
        const bool last = s + 1 == each.size();
        // With 65536 rows per sheet and one heading, 65536 data rows fill the first sheet (65535
        // of them data) and leave a second of 2 rows; a sheet of headings only is refused whenever
        // there is data.
        if (rows.size() > rowsPerSheet || (!last && rows.size() != rowsPerSheet) ||
            (rows.size() <= headingRows && dataRows > 0))
            return testing::AssertionFailure() << where << " has " << rows.size() << " rows";
        for (int h = 0; h < headingRows; ++h)
            if (rows[h].toArray() != headings[h])
                return testing::AssertionFailure() << where << " row " << h << ": "
                                                   << QJsonDocument(rows[h].toArray()).toJson().toStdString();
        // The bold list covers the first row's cells, so it is checked only when that row is a
        // heading.
        for (const QJsonValue& bold : sheet["bold"].toArray())
            if (headingRows > 0 && !bold.toBool())
                return testing::AssertionFailure() << where << ": a heading is not bold";
        for (int r = headingRows; r < rows.size(); ++r, ++next) {
            const QJsonArray expected = next < dataRows ? row(next) : QJsonArray();
            // A row beyond dataRows fails here; too few rows fail after the loop.
            if (next >= dataRows || rows[r].toArray() != expected)
                return testing::AssertionFailure()
                       << where << " row " << r << " holds "
                       << QJsonDocument(rows[r].toArray()).toJson(QJsonDocument::Compact).toStdString()
                       << ", expected data row " << next << " "
                       << QJsonDocument(expected).toJson(QJsonDocument::Compact).toStdString();
        }
    }
    if (next != dataRows)
        return testing::AssertionFailure() << next << " data rows of " << dataRows;
    return testing::AssertionSuccess();
}

}  // namespace support_xls
