/*
 * Builds the workbook stream in the order BIFF8 requires. It writes the global records, then one
 * sheet entry per sheet holding a zero offset, then the shared strings and EOF. Each zero is then
 * patched to the sheet's absolute position, and the scratch file's sheet records are copied in
 * after. The sheets must already be written and sst filled before this is called.
 */
#include "xls/WorkbookWriter.h"

#include "xls/BiffRecords.h"
#include "xls/CellFormats.h"
#include "xls/CompoundFile.h"
#include "xls/SharedStrings.h"

#include <QFileDevice>
#include <algorithm>
#include <cstring>

namespace xls {

namespace {

void writeGlobals(RecordOut& out) {
    Bytes b;
    WriteBof(out, 0x0005);
    b.u16(1200);  // text is stored as Unicode
    out.record(kCodePage, b);
    b.clear();
    b.u16(0x0168).u16(0x001E).u16(0x3A5C).u16(0x23BE).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258);
    out.record(kWindow1, b);
    b.clear();
    b.u16(0);
    out.record(kDateMode, b);
    WriteFonts(out);
    WriteXfs(out);
    b.clear();
    b.u16(0x8000).u8(0).u8(0xFF);
    out.record(kStyle, b);
}

}  // namespace

bool WriteWorkbook(CompoundFileWriter& cf, const std::vector<WrittenSheet>& sheets, const SharedStrings& sst,
                   QFileDevice& sheetFile, qint64 sheetSize) {
    StreamOut out(cf);
    writeGlobals(out);

    // The sheets' offsets are known only once the string table is written: patched in below.
    std::vector<qint64> offsetsAt;
    Bytes b;
    for (const WrittenSheet& sheet : sheets) {
        // The 4 skips the record header (type, size), so the position points at the u32 offset
        // field.
        offsetsAt.push_back(out.pos() + 4);
        b.clear();
        b.u32(0).u8(0).u8(0).shortText(sheet.name);
        out.record(kBoundSheet, b);
    }
    WriteSst(out, sst);
    out.record(kEof, nullptr, 0);

    const qint64 sheetsStart = out.pos();
    for (size_t i = 0; i < sheets.size(); ++i) {
        char where[4];
        // For example, globals ending at 2000 and a sheet at 1500 in the scratch file give 3500.
        const uint32_t start = static_cast<uint32_t>(sheetsStart + sheets[i].offset);
        std::memcpy(where, &start, 4);
        cf.patch(offsetsAt[i], where, 4);
    }

    if (!sheetFile.seek(0))
        return false;
    std::vector<char> chunk(kBufferSize);
    for (qint64 left = sheetSize; left > 0;) {
        const qint64 got = sheetFile.read(chunk.data(), std::min<qint64>(left, kBufferSize));
        // A read of zero or an error ends the copy as a failure instead of looping forever.
        if (got <= 0)
            return false;
        cf.write(chunk.data(), static_cast<size_t>(got));
        left -= got;
    }
    return !cf.failed();
}

}  // namespace xls
