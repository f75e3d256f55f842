// The grid control's cell formats (type, number format, alignment, font, lock), formulas and
// protection, each set for the block its coordinates name.
#include "grid/SpreadGrid.h"

#include "grid/SpreadGridPrivate.h"
#include "grid/SpreadModel.h"
#include "platform/AppError.h"

#include <memory>

namespace grid {

namespace {
// One format field of a block.
template <auto Field, class Value>
void SetFormat(SpreadModel& m, int col, int row, Value value) {
    // ModelRow and ModelColumn translate the grid's numbering (1-based, 0 for headers, -1 for all)
    // here, once. The patch therefore lands on one cell, a whole row or column, the header row or
    // the sheet. It carries only this one field, so the block's other fields stay as they were.
    m.setFormat(ModelRow(row), ModelColumn(col), FormatPatch::of<Field>(value));
}
CellFormat FormatOf(const SpreadModel& m, int col, int row) {
    return m.format(ModelRow(row), ModelColumn(col));
}
}  // namespace

void SpreadGrid::setCellType(int col, int row, int type) {
    SetFormat<&CellFormat::type>(*model_, col, row, type);
}
void SpreadGrid::setTypeNumberDecPlaces(int col, int row, int places) {
    // Places outside 0..14 raise an invalid-property error before anything is stored. 14 is also
    // the limit that NumberCellText clamps to.
    if (places < 0 || places > 14)
        throw platform::AppError(platform::kErrInvalidProperty, QStringLiteral("SpreadGrid"));
    SetFormat<&CellFormat::decPlaces>(*model_, col, row, places);
}
void SpreadGrid::setTypeNumberShowSep(int col, int row, bool show) {
    SetFormat<&CellFormat::showSep>(*model_, col, row, show);
}
void SpreadGrid::setTypeNumberMax(int col, int row, double max) {
    SetFormat<&CellFormat::max>(*model_, col, row, max);
}
void SpreadGrid::setTypeNumberMin(int col, int row, double min) {
    SetFormat<&CellFormat::min>(*model_, col, row, min);
}
void SpreadGrid::setTypeHAlign(int col, int row, int align) {
    SetFormat<&CellFormat::hAlign>(*model_, col, row, align);
}
void SpreadGrid::setTypeVAlign(int col, int row, int align) {
    SetFormat<&CellFormat::vAlign>(*model_, col, row, align);
}
void SpreadGrid::setTypeNegRed(int col, int row, bool red) {
    SetFormat<&CellFormat::negRed>(*model_, col, row, red);
}
void SpreadGrid::setFontBold(int col, int row, bool bold) {
    SetFormat<&CellFormat::bold>(*model_, col, row, bold);
}
bool SpreadGrid::fontBold(int col, int row) const { return FormatOf(*model_, col, row).bold; }
void SpreadGrid::setFontSize(int col, int row, double points) {
    // Sizes must lie in (0, 400] points. fontSize() reads a stored size of 0 or less as unset and
    // falls back to the grid's font.
    if (points <= 0 || points > 400)
        throw platform::AppError(platform::kErrInvalidProperty, QStringLiteral("SpreadGrid"));
    SetFormat<&CellFormat::fontSize>(*model_, col, row, points);
}
double SpreadGrid::fontSize(int col, int row) const {
    double s = FormatOf(*model_, col, row).fontSize;
    return s > 0 ? s : font().pointSizeF();
}
void SpreadGrid::setLock(int col, int row, bool lock) {
    SetFormat<&CellFormat::lock>(*model_, col, row, lock);
}

void SpreadGrid::setFormula(int col, int row, const QString& formula) {
    // A blank or whitespace-only text removes the block's formula instead of being parsed. For a
    // column block (row -1), the model drops both the column's formula and its cells' own
    // formulas.
    if (formula.trimmed().isEmpty()) {
        model_->setFormula(ModelRow(row), ModelColumn(col), nullptr);
        return;
    }
    // The text is read in R1C1 notation only while the reference style is R1C1. A text that
    // doesn't parse throws and leaves the old formula in place. One parsed formula is shared
    // read-only, so a row block (col -1) puts the same object in every column.
    auto parsed = R1C1Formula::parse(formula, d_->refStyle == kRefStyleR1C1);
    if (!parsed)
        throw platform::AppError(platform::kErrInvalidProperty, QStringLiteral("SpreadGrid"));
    model_->setFormula(ModelRow(row), ModelColumn(col),
                       std::make_shared<const R1C1Formula>(std::move(*parsed)));
}

void SpreadGrid::setProtect(bool protect) { model_->setProtect(protect); }
bool SpreadGrid::protect() const { return model_->protect(); }
// The cell is translated like the setters' blocks, so 0 and -1 address the header row and all
// rows.
bool SpreadGrid::cellLocked(int col, int row) const {
    return model_->cellLocked(ModelRow(row), ModelColumn(col));
}

}  // namespace grid
