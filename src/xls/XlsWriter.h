// Writes a sheet to an Excel 97-2003 workbook (.XLS): BIFF8 records inside a compound file.
// Needs QtCore only.
#pragma once

#include <QString>

namespace xls {

struct Cell {
    enum Kind { Empty, Number, Text };
    Kind kind = Empty;
    double number = 0;
    QString text;
    bool bold = false;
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
};

inline constexpr int kMaxRows = 65536;
inline constexpr int kMaxColumns = 256;

// Writes a genuine Excel 97-2003 workbook with one sheet. Returns false (and writes nothing,
// leaving no file behind) when the source exceeds the sheet limits or the file cannot be
// written; *error gets a reason for the log.
bool WriteXls(const QString& path, const QString& sheetName, const SheetSource& source, QString* error);

}  // namespace xls
