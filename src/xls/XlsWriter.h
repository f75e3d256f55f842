// Writes a sheet to an Excel 97-2003 workbook (.XLS): BIFF8 records inside a compound file.
// Needs QtCore only.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace xls {

// Alignment in a cell, with the format's numbers.
enum class HAlign : uint8_t { General = 0, Left = 1, Center = 2, Right = 3 };
enum class VAlign : uint8_t { Top = 0, Center = 1, Bottom = 2 };

struct Cell {
    enum Kind { Empty, Number, Text };
    Kind kind = Empty;
    double number = 0;
    QString text;
    bool bold = false;
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
};

// The sheet is read through this interface, row by row, so that no copy of it is made.
class SheetSource {
public:
    virtual ~SheetSource() = default;
    virtual int rowCount() const = 0;                       // rows to write (sheet rows 0..rowCount-1)
    virtual int columnCount() const = 0;                    // columns to write
    virtual Cell cell(int row, int column) const = 0;       // 0-based
    virtual double columnWidthChars(int column) const = 0;  // width in characters
    virtual bool columnHidden(int column) const = 0;
    // How many of the first rows are headings, which every further sheet begins with too.
    virtual int headingRows() const { return 0; }
};

// Rows and columns a sheet holds.
inline constexpr int kMaxRows = 65536;
inline constexpr int kMaxColumns = 256;

// Why a workbook was not written.
enum class Failure {
    None,
    TooManyHeadingRows, // the heading rows leave no room for a data row on a sheet
    TooManyColumns,     // more than kMaxColumns columns
    BadSheetName,       // empty, longer than 31 characters, or with one of []:*?/\ in it
    FolderNotWritable,  // no file can be made (or put in place) in the workbook's folder
    DiskFull,
    WriteFailed,  // any other failed write
    TooLarge,     // beyond the size an .XLS file can have
};
struct WriteError {
    Failure failure = Failure::None;
    QString detail;  // the reason in words, for a log
};

// Told while the cells are written: the source's rows written so far (over all sheets, each
// heading row counted once) and the source's row count, before every kRowsPerProgress-th row.
using WriteProgress = std::function<void(int rowsWritten, int rowCount)>;
inline constexpr int kRowsPerProgress = 500;

// Writes a genuine Excel 97-2003 workbook. A source longer than a sheet goes on on further sheets
// ("Sheet1 2", "Sheet1 3", ...: SheetParts.h), each beginning with the source's heading rows,
// every other row on exactly one sheet, in the source's order. Returns false (and writes
// nothing, leaving no file behind) when the source does not fit the sheets' limits or the file
// cannot be written; *error then says why.
bool WriteXls(const QString& path, const QString& sheetName, const SheetSource& source, WriteError* error,
              const WriteProgress& progress = {});
// The same, with the reason in words only.
bool WriteXls(const QString& path, const QString& sheetName, const SheetSource& source, QString* error);

}  // namespace xls
