#include "xls/CellFormats.h"

#include "xls/BiffRecords.h"
#include "xls/XlsWriter.h"

namespace xls {

namespace {
constexpr uint16_t kXfBold = 16;
constexpr uint16_t kFontBold = 5;
}  // namespace

uint16_t XfIndexOf(const Cell& cell) { return cell.bold ? kXfBold : kXfDefault; }

void WriteFonts(RecordOut& out) {
    Bytes b;
    // Index 4 does not exist in this format: four normal fonts, then the bold one as number 5.
    // Bold is given twice, by weight and by the old flag bit that older readers still look at.
    for (int i = 0; i < 5; ++i) {
        const bool bold = i == 4;
        b.clear();
        b.u16(200).u16(bold ? 1 : 0).u16(0x7FFF).u16(bold ? 700 : 400).u16(0).u8(0).u8(0).u8(0).u8(0);
        b.shortText(QStringLiteral("Arial"));
        out.record(kFont, b);
    }
}

void WriteXfs(RecordOut& out) {
    Bytes b;
    auto xf = [&](uint16_t font, uint16_t typeProt, uint8_t align, uint8_t used) {
        b.clear();
        b.u16(font).u16(0).u16(typeProt).u8(align).u8(0).u8(0).u8(used);
        b.u32(0).u32(0).u16(0x20C0);
        out.record(kXf, b);
    };
    xf(0, 0xFFF5, 0x20, 0x00);  // the Normal style
    for (int i = 1; i < 15; ++i)
        xf(0, 0xFFF5, 0x20, 0xF4);
    xf(0, 0x0001, 0x20, 0x00);          // 15: default cell format
    xf(kFontBold, 0x0001, 0x20, 0x08);  // 16: bold cell (font differs from the style)
}

}  // namespace xls
