// Reads a written .xls back with an independent reader (python3-xlrd) for the tests.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace support_xls {

struct ReadBack {
    bool ok = false;
    bool unavailable = false;  // no reader can run here (see ASSERT_READ_BACK)
    QString error;
    // sheets, nrows, ncols, cells [[kind, value, bold, hor_align, vert_align]...],
    // cols {"c": [width, hidden]}
    QJsonObject sheet;
    QString kind(int r, int c) const;
    QJsonValue value(int r, int c) const;
    bool bold(int r, int c) const;
    // xlrd's numbers: horizontal 0 general, 1 left, 2 centre, 3 right; vertical 0 top, 1 centre, 2 bottom.
    int hAlign(int r, int c) const;
    int vAlign(int r, int c) const;
};

// summary: only the first and the last row come back (for big sheets).
ReadBack ReadXls(const QString& path, bool summary = false);

// Every sheet, values only: sheet["sheets"] the names, sheet["each"][i] {nrows, ncols, selected,
// rows (the values of each row), bold (of each cell of the first row)}.
ReadBack ReadXlsSheets(const QString& path);

// A list written over sheets as the writer spreads it: the sheets named sheetNames, in order,
// the first one alone selected; each at most rowsPerSheet rows high, beginning with the headings
// (bold) and full but for the last; the data rows, read across the sheets, are row(0) ..
// row(dataRows - 1), each once and in order. Says where the first difference is.
testing::AssertionResult ListOverSheets(const ReadBack& book, const QStringList& sheetNames,
                                        const std::vector<QJsonArray>& headings, int dataRows,
                                        const std::function<QJsonArray(int)>& row, int rowsPerSheet);

}  // namespace support_xls

// Stops the test when the workbook could not be read back. Where no reader can run (a Windows
// test program started without scripts/windows-test's service for the build machine's Python),
// the rest of the test is skipped, after the checks before it, and shows as skipped.
#define ASSERT_READ_BACK(book)                                \
    do {                                                      \
        if ((book).unavailable)                               \
            GTEST_SKIP() << (book).error.toStdString();       \
        ASSERT_TRUE((book).ok) << (book).error.toStdString(); \
    } while (0)
