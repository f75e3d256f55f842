#include "xls/SheetWriter.h"

#include "xls/BiffRecords.h"
#include "xls/CellFormats.h"
#include "xls/SharedStrings.h"
#include "xls/SheetParts.h"
#include "xls/XlsWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace xls {

namespace {

// Excel's compact number form (RK), when the value survives it exactly.
bool toRk(double v, uint32_t* rk) {
    if (std::nearbyint(v) == v && v >= -536870912.0 && v <= 536870911.0) {
        *rk = (static_cast<uint32_t>(static_cast<int32_t>(v)) << 2) | 2;
        return true;
    }
    const double h = v * 100.0;
    if (std::nearbyint(h) == h && h >= -536870912.0 && h <= 536870911.0 &&
        static_cast<double>(static_cast<int32_t>(h)) / 100.0 == v) {
        *rk = (static_cast<uint32_t>(static_cast<int32_t>(h)) << 2) | 3;
        return true;
    }
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    if ((bits & 0x3FFFFFFFFull) == 0) {
        *rk = static_cast<uint32_t>(bits >> 32);
        return true;
    }
    return false;
}

// Column widths and hidden columns, one record per run of equal columns.
void writeColumns(RecordOut& out, const SheetSource& source) {
    const int cols = source.columnCount();
    Bytes b;
    for (int c = 0; c < cols;) {
        const double chars = source.columnWidthChars(c);
        const bool hidden = source.columnHidden(c);
        int last = c;
        while (last + 1 < cols && source.columnWidthChars(last + 1) == chars &&
               source.columnHidden(last + 1) == hidden)
            ++last;
        const double units = std::clamp(std::isfinite(chars) ? chars * 256.0 : 0.0, 0.0, 255.0 * 256.0);
        b.clear();
        b.u16(static_cast<uint16_t>(c)).u16(static_cast<uint16_t>(last));
        b.u16(static_cast<uint16_t>(std::lround(units))).u16(kXfDefault);
        b.u16(hidden ? 0x0001 : 0x0000).u16(0);
        out.record(kColInfo, b);
        c = last + 1;
    }
}

// The cell records, built in place: they are most of the file.
class CellRecords {
public:
    explicit CellRecords(RecordOut& out) : out_(out) {}

    void write(int r, int c, const Cell& cell, SharedStrings& sst) {
        const uint16_t xf = XfIndexOf(cell);
        if (cell.kind == Cell::Number && std::isfinite(cell.number)) {
            uint32_t rk;
            if (toRk(cell.number, &rk)) {
                head(kRk, 10, r, c, xf);
                std::memcpy(rec_ + 10, &rk, 4);  // little-endian hosts only, as everywhere here
                out_.write(rec_, 14);
            } else {
                head(kNumber, 14, r, c, xf);
                std::memcpy(rec_ + 10, &cell.number, 8);
                out_.write(rec_, 18);
            }
        } else if (cell.kind == Cell::Text && !cell.text.isEmpty()) {
            const uint32_t index = sst.add(cell.text);
            head(kLabelSst, 10, r, c, xf);
            std::memcpy(rec_ + 10, &index, 4);
            out_.write(rec_, 14);
        } else if (cell.bold) {
            // An empty heading cell keeps its format.
            head(kBlank, 6, r, c, xf);
            out_.write(rec_, 10);
        }
    }

private:
    void head(uint16_t type, uint16_t size, int row, int col, uint16_t xf) {
        const uint16_t v[5] = {type, size, static_cast<uint16_t>(row), static_cast<uint16_t>(col), xf};
        for (int i = 0; i < 5; ++i) {
            rec_[2 * i] = static_cast<char>(v[i] & 0xFF);
            rec_[2 * i + 1] = static_cast<char>(v[i] >> 8);
        }
    }

    RecordOut& out_;
    char rec_[18];
};

}  // namespace

void WriteSheet(RecordOut& out, const SheetSource& source, int headingRows, const SheetPart& part,
                bool firstSheet, SharedStrings& sst, const WriteProgress& progress) {
    const int rows = headingRows + (part.endRow - part.firstRow);
    const int cols = source.columnCount();
    const int sourceRows = source.rowCount();
    Bytes b;
    WriteBof(out, 0x0010);
    b.u16(8);
    out.record(kDefColWidth, b);
    writeColumns(out, source);
    b.clear();
    b.u32(0).u32(static_cast<uint32_t>(rows)).u16(0).u16(static_cast<uint16_t>(cols)).u16(0);
    out.record(kDimensions, b);

    CellRecords cells(out);
    // The headings are told of once, with the first sheet, where they are the source's first rows.
    auto writeRow = [&](int sheetRow, int sourceRow, bool told) {
        if (told && progress && sourceRow > 0 && sourceRow % kRowsPerProgress == 0)
            progress(sourceRow, sourceRows);
        for (int c = 0; c < cols; ++c)
            cells.write(sheetRow, c, source.cell(sourceRow, c), sst);
    };
    for (int r = 0; r < headingRows; ++r)
        writeRow(r, r, firstSheet);
    for (int r = part.firstRow; r < part.endRow; ++r)
        writeRow(headingRows + r - part.firstRow, r, true);

    // Only the first sheet is selected and shown: more than one selected would open as a group,
    // where an edit goes to every sheet of it.
    const uint16_t selectedAndShown = 0x0600;
    b.clear();
    b.u16(firstSheet ? 0x06B6 : static_cast<uint16_t>(0x06B6 & ~selectedAndShown))
        .u16(0)
        .u16(0)
        .u32(0x40)
        .u16(0)
        .u16(0)
        .u32(0);
    out.record(kWindow2, b);
    out.record(kEof, nullptr, 0);
}

}  // namespace xls
