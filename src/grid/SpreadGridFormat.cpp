// The grid control's cell formats (type, number format, alignment, font, lock), formulas and
// protection, set and read for the current block.
#include "grid/SpreadGrid.h"

#include "grid/SpreadGridPrivate.h"
#include "grid/SpreadModel.h"
#include "platform/AppError.h"

#include <memory>

namespace grid {

namespace {
// One format field of the current block.
template <auto Field, class Value>
void SetFormat(SpreadModel& m, int col, int row, Value value) {
    m.setFormat(ModelRow(row), ModelColumn(col), FormatPatch::of<Field>(value));
}
CellFormat FormatOf(const SpreadModel& m, int col, int row) {
    return m.format(ModelRow(row), ModelColumn(col));
}
}  // namespace

void SpreadGrid::setCellType(int type) { SetFormat<&CellFormat::type>(*model_, d_->col, d_->row, type); }
int SpreadGrid::cellType() const { return FormatOf(*model_, d_->col, d_->row).type; }
void SpreadGrid::setTypeNumberDecPlaces(int places) {
    if (places < 0 || places > 14)
        throw platform::AppError(platform::kErrInvalidProperty, QStringLiteral("SpreadGrid"));
    SetFormat<&CellFormat::decPlaces>(*model_, d_->col, d_->row, places);
}
void SpreadGrid::setTypeNumberShowSep(bool show) {
    SetFormat<&CellFormat::showSep>(*model_, d_->col, d_->row, show);
}
void SpreadGrid::setTypeNumberMax(double max) { SetFormat<&CellFormat::max>(*model_, d_->col, d_->row, max); }
void SpreadGrid::setTypeNumberMin(double min) { SetFormat<&CellFormat::min>(*model_, d_->col, d_->row, min); }
void SpreadGrid::setTypeHAlign(int align) {
    SetFormat<&CellFormat::hAlign>(*model_, d_->col, d_->row, align);
}
void SpreadGrid::setTypeVAlign(int align) {
    SetFormat<&CellFormat::vAlign>(*model_, d_->col, d_->row, align);
}
void SpreadGrid::setTypeNegRed(bool red) { SetFormat<&CellFormat::negRed>(*model_, d_->col, d_->row, red); }
void SpreadGrid::setFontBold(bool bold) { SetFormat<&CellFormat::bold>(*model_, d_->col, d_->row, bold); }
bool SpreadGrid::fontBold() const { return FormatOf(*model_, d_->col, d_->row).bold; }
void SpreadGrid::setFontSize(double points) {
    if (points <= 0 || points > 400)
        throw platform::AppError(platform::kErrInvalidProperty, QStringLiteral("SpreadGrid"));
    SetFormat<&CellFormat::fontSize>(*model_, d_->col, d_->row, points);
}
double SpreadGrid::fontSize() const {
    double s = FormatOf(*model_, d_->col, d_->row).fontSize;
    return s > 0 ? s : font().pointSizeF();
}
void SpreadGrid::setLock(bool lock) { SetFormat<&CellFormat::lock>(*model_, d_->col, d_->row, lock); }
bool SpreadGrid::lock() const { return FormatOf(*model_, d_->col, d_->row).lock; }

void SpreadGrid::setFormula(const QString& formula) {
    if (formula.trimmed().isEmpty()) {
        model_->setFormula(ModelRow(d_->row), ModelColumn(d_->col), nullptr);
        return;
    }
    auto parsed = R1C1Formula::parse(formula, d_->refStyle == kRefStyleR1C1);
    if (!parsed)
        throw platform::AppError(platform::kErrInvalidProperty, QStringLiteral("SpreadGrid"));
    model_->setFormula(ModelRow(d_->row), ModelColumn(d_->col),
                       std::make_shared<const R1C1Formula>(std::move(*parsed)));
}

void SpreadGrid::setProtect(bool protect) { model_->setProtect(protect); }
bool SpreadGrid::protect() const { return model_->protect(); }
bool SpreadGrid::cellLocked(int col, int row) const {
    return model_->cellLocked(ModelRow(row), ModelColumn(col));
}

}  // namespace grid
