#include "xls/CellFormats.h"

#include "xls/BiffRecords.h"
#include "xls/XlsWriter.h"

namespace xls {

namespace {

constexpr uint16_t kFontBold = 5;

// The cell XFs follow the 15 style XFs, numbered by bold (1), horizontal alignment (2 to 6) and
// vertical alignment (8, 16), with bottom as vertical 0: the default is 15 and bold alone 16.
constexpr int kCellFormats = 2 * 4 * 3;
constexpr VAlign kVerticalOrder[3] = {VAlign::Bottom, VAlign::Top, VAlign::Center};

int verticalOrder(VAlign v) { return v == VAlign::Bottom ? 0 : v == VAlign::Top ? 1 : 2; }

}  // namespace

uint16_t XfIndexOf(const Cell& cell) {
    const int h = static_cast<int>(cell.hAlign) & 3;
    return static_cast<uint16_t>(kXfDefault + (cell.bold ? 1 : 0) + 2 * h + 8 * verticalOrder(cell.vAlign));
}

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
    // used: the attribute groups a cell XF sets itself rather than take from its style (font
    // 0x08, alignment 0x10).
    auto xf = [&](uint16_t font, uint16_t typeProt, uint8_t align, uint8_t used) {
        b.clear();
        b.u16(font).u16(0).u16(typeProt).u8(align).u8(0).u8(0).u8(used);
        b.u32(0).u32(0).u16(0x20C0);
        out.record(kXf, b);
    };
    constexpr uint8_t kStyleAlign = static_cast<uint8_t>(VAlign::Bottom) << 4;  // general, bottom
    xf(0, 0xFFF5, kStyleAlign, 0x00);                                           // the Normal style
    for (int i = 1; i < 15; ++i)
        xf(0, 0xFFF5, kStyleAlign, 0xF4);
    for (int code = 0; code < kCellFormats; ++code) {
        const bool bold = code & 1;
        const int h = (code >> 1) & 3;
        const int v = static_cast<int>(kVerticalOrder[code >> 3]);
        const auto align = static_cast<uint8_t>(h | v << 4);
        xf(bold ? kFontBold : 0, 0x0001, align, (bold ? 0x08 : 0) | (align != kStyleAlign ? 0x10 : 0));
    }
}

}  // namespace xls
