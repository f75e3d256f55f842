// The grid control's sizes and hidden rows and columns: widths in the control's unit, heights in
// points, and bringing the view's sections in line with them.
#include "grid/SpreadGrid.h"

#include "grid/SpreadGridPrivate.h"
#include "grid/SpreadModel.h"
#include "platform/AppError.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <algorithm>
#include <cmath>
#include <map>

namespace grid {

// ---------------------------------------------------------------- widths and heights

// As a spreadsheet counts a column, in digits "0" of the grid's font, each with the margin a
// cell keeps beside its text: a column of n units holds n digits and its margins, and the mix
// of wider and narrower characters in a date, a phone number, an e-mail address or a name.
double SpreadGrid::widthUnitPixels() const {
    return QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0')) + textMarginPixels();
}

int SpreadGrid::textMarginPixels() const {
    // The margin the style leaves on either side of a cell's text.
    return style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
}

int SpreadGrid::gridLinePixels() const { return showGrid() ? 1 : 0; }

int SpreadGrid::widthToPixels(double width) const {
    if (width <= 0)
        return 0;
    return int(std::lround(width * widthUnitPixels())) + gridLinePixels();
}

double SpreadGrid::pixelsToWidth(int pixels) const {
    double w = (pixels - gridLinePixels()) / widthUnitPixels();
    return std::max(0.0, std::round(w * 100) / 100);
}

void SpreadGrid::setColWidth(int col, double width) {
    if (width < 0)
        throw platform::AppError(platform::kErrInvalidProperty, QStringLiteral("SpreadGrid"));
    if (col == -1) {
        for (int c = 1; c <= maxCols(); ++c)
            setColWidth(c, width);
        return;
    }
    if (col < 0 || col > maxCols())
        return;
    d_->widths[col] = width;
    applyColumnToView(col);
}

double SpreadGrid::colWidth(int col) const {
    return col >= 0 && col < int(d_->widths.size()) ? d_->widths[col] : 0;
}

void SpreadGrid::setRowHeight(int row, double height) {
    if (height < 0)
        throw platform::AppError(platform::kErrInvalidProperty, QStringLiteral("SpreadGrid"));
    int px = std::max(1, int(std::lround(height * logicalDpiY() / 72.0)));
    if (row == -1) {
        d_->defaultRowHeight = height;
        d_->rowHeights.clear();
        verticalHeader()->setDefaultSectionSize(px);
        verticalHeader()->setMinimumSectionSize(std::min(px, verticalHeader()->minimumSectionSize()));
        verticalHeader()->resizeSections(QHeaderView::Fixed);
    } else if (ModelRow(row) == SpreadModel::kHeader) {
        d_->headerRowHeight = height;
        horizontalHeader()->setFixedHeight(px * colHeaderRows());
    } else if (row >= 1 && row <= maxRows()) {
        d_->rowHeights[row] = height;
        applyRowToView(row);
    }
}

double SpreadGrid::rowHeight(int row) const {
    if (row == 0)
        return d_->headerRowHeight > 0 ? d_->headerRowHeight : d_->defaultRowHeight;
    auto it = d_->rowHeights.find(row);
    return it != d_->rowHeights.end() ? it->second : d_->defaultRowHeight;
}

void SpreadGrid::moveRowHeights(const std::function<int(int)>& newRow) {
    if (d_->rowHeights.empty())
        return;
    std::map<int, double> moved;
    for (const auto& [r, h] : d_->rowHeights) {
        if (const int to = newRow(r); to >= 1)
            moved.emplace(to, h);
        if (r >= 1 && r <= model_->rowCount())
            verticalHeader()->resizeSection(r - 1, verticalHeader()->defaultSectionSize());
    }
    d_->rowHeights.swap(moved);
    for (const auto& [r, h] : d_->rowHeights)
        applyRowToView(r);
}

// ---------------------------------------------------------------- hidden

void SpreadGrid::setColHidden(int col, bool hidden) {
    model_->setColumnHidden(ModelColumn(col), hidden);
    if (col == -1)
        applyAllToView();
    else
        applyColumnToView(col);
}
bool SpreadGrid::colHidden(int col) const { return model_->columnHidden(ModelColumn(col)); }

void SpreadGrid::setRowHidden(int row, bool hidden) {
    model_->setRowHidden(ModelRow(row), hidden);
    if (row == -1)
        applyAllToView();
    else
        applyRowToView(row);
}
bool SpreadGrid::rowHidden(int row) const { return model_->rowHidden(ModelRow(row)); }

// The row-number column: its own width, or wider when the largest row number needs it (drawn in
// bold on the current row).
int SpreadGrid::rowHeaderPixels() const {
    const int own = widthToPixels(d_->widths[0]);
    if (own == 0 || maxRows() == 0)
        return own;
    QHeaderView* header = verticalHeader();
    const QVariant rowFont = model_->headerData(0, Qt::Vertical, Qt::FontRole);
    QFont font = rowFont.isValid() ? rowFont.value<QFont>() : header->font();
    font.setBold(true);
    QStyleOptionHeader opt;
    opt.initFrom(header);
    opt.orientation = Qt::Vertical;
    opt.text = QString::number(maxRows());
    opt.fontMetrics = QFontMetrics(font);
    const int needed = style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width();
    return std::max(own, needed + gridLinePixels());
}

void SpreadGrid::applyColumnToView(int col) {
    if (col == 0) {
        verticalHeader()->setFixedWidth(rowHeaderPixels());
        return;
    }
    if (col < 1 || col > model_->columnCount())
        return;
    d_->programmaticResize = true;
    horizontalHeader()->resizeSection(col - 1, widthToPixels(d_->widths[col]));
    d_->programmaticResize = false;
    QTableView::setColumnHidden(col - 1, model_->columnHidden(col - 1) || d_->widths[col] == 0);
}

void SpreadGrid::applyRowToView(int row) {
    if (row < 1 || row > model_->rowCount())
        return;
    QTableView::setRowHidden(row - 1, model_->rowHidden(row - 1));
    auto it = d_->rowHeights.find(row);
    if (it != d_->rowHeights.end())
        verticalHeader()->resizeSection(row - 1,
                                        std::max(1, int(std::lround(it->second * logicalDpiY() / 72.0))));
}

// After the rows or columns the view knows changed: bring its hidden state and sizes in line.
void SpreadGrid::applyAllToView() {
    for (int c = 0; c <= std::min(maxCols(), model_->columnCount()); ++c)
        applyColumnToView(c);
    QHeaderView* v = verticalHeader();
    int rows = std::min(maxRows(), model_->rowCount());
    for (int r = 1; r <= rows; ++r) {
        bool hidden = model_->rowHidden(r - 1);
        if (v->isSectionHidden(r - 1) != hidden)
            v->setSectionHidden(r - 1, hidden);
    }
    for (const auto& [r, h] : d_->rowHeights)
        if (r <= rows)
            applyRowToView(r);
}

}  // namespace grid
