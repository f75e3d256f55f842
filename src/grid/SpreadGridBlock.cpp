// The grid control's current block: the settings in the property form of the control the screens
// were designed on (setCol(c); setRow(-1); setCellType(t)), each passed on to the setting that
// takes the block's coordinates.
#include "grid/SpreadGrid.h"

#include "grid/SpreadGridPrivate.h"

namespace grid {

void SpreadGrid::setCol(int col) { d_->col = col; }
void SpreadGrid::setRow(int row) { d_->row = row; }
int SpreadGrid::col() const { return d_->col; }
int SpreadGrid::row() const { return d_->row; }

void SpreadGrid::setColHidden(bool hidden) { setColHidden(d_->col, hidden); }
bool SpreadGrid::colHidden() const { return colHidden(d_->col); }
void SpreadGrid::setRowHidden(bool hidden) { setRowHidden(d_->row, hidden); }

void SpreadGrid::setCellType(int type) { setCellType(d_->col, d_->row, type); }
void SpreadGrid::setTypeNumberDecPlaces(int places) { setTypeNumberDecPlaces(d_->col, d_->row, places); }
void SpreadGrid::setTypeNumberShowSep(bool show) { setTypeNumberShowSep(d_->col, d_->row, show); }
void SpreadGrid::setTypeNumberMax(double max) { setTypeNumberMax(d_->col, d_->row, max); }
void SpreadGrid::setTypeNumberMin(double min) { setTypeNumberMin(d_->col, d_->row, min); }
void SpreadGrid::setTypeHAlign(int align) { setTypeHAlign(d_->col, d_->row, align); }
void SpreadGrid::setTypeVAlign(int align) { setTypeVAlign(d_->col, d_->row, align); }
void SpreadGrid::setTypeNegRed(bool red) { setTypeNegRed(d_->col, d_->row, red); }
void SpreadGrid::setFontBold(bool bold) { setFontBold(d_->col, d_->row, bold); }
bool SpreadGrid::fontBold() const { return fontBold(d_->col, d_->row); }
void SpreadGrid::setFontSize(double points) { setFontSize(d_->col, d_->row, points); }
double SpreadGrid::fontSize() const { return fontSize(d_->col, d_->row); }
void SpreadGrid::setLock(bool lock) { setLock(d_->col, d_->row, lock); }
void SpreadGrid::setFormula(const QString& formula) { setFormula(d_->col, d_->row, formula); }

}  // namespace grid
