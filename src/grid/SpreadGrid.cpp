// The grid control's set-up and its table: the counts of rows and columns, header rows, rows
// inserted and deleted, spans, and the texts of the cells.
#include "grid/SpreadGrid.h"

#include "grid/SpreadGridPrivate.h"
#include "grid/SpreadModel.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <algorithm>

namespace grid {

// ---------------------------------------------------------------- set-up

SpreadGrid::SpreadGrid(QWidget* parent)
    : QTableView(parent), model_(std::make_unique<SpreadModel>()), d_(std::make_unique<Private>()) {
    model_->setBaseFont(font());
    setModel(model_.get());
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    setRowHeight(-1, kDefaultRowHeight);
    setColWidth(0, kDefaultRowHeaderWidth);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &SpreadGrid::onSectionResized);
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int s) {
        onHeadingClicked(s + 1);
        emit Click(s + 1, 0);
    });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int s) { emit DblClick(s + 1, 0); });
    connect(verticalHeader(), &QHeaderView::sectionClicked, this, [this](int s) { emit Click(0, s + 1); });
    connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int s) { emit DblClick(0, s + 1); });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { emit Click(i.column() + 1, i.row() + 1); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { emit DblClick(i.column() + 1, i.row() + 1); });
    connect(model_.get(), &SpreadModel::hiddenChanged, this, &SpreadGrid::applyAllToView);
    // Rows inserted or removed through the model move the view's current cell with its row; the
    // active cell goes with it.
    auto followCurrent = [this] {
        if (currentIndex().isValid())
            d_->activeRow = currentIndex().row() + 1;
    };
    connect(model_.get(), &QAbstractItemModel::rowsInserted, this, followCurrent);
    connect(model_.get(), &QAbstractItemModel::rowsRemoved, this, followCurrent);

    // The corner above the row numbers shows the text of cell (0, 0), e.g. "No".
    d_->corner = findChild<QAbstractButton*>();
    if (d_->corner)
        d_->corner->installEventFilter(this);
}

SpreadGrid::~SpreadGrid() {
    // The view must let go of the model before the model goes.
    setModel(nullptr);
}

// ---------------------------------------------------------------- size and shape

void SpreadGrid::setMaxRows(int rows) {
    // An emptied grid is filled afresh, in the order it is written.
    if (rows <= 0)
        clearSort();
    model_->setStoredRowCount(rows);
}
int SpreadGrid::maxRows() const { return model_->storedRowCount(); }

void SpreadGrid::setMaxCols(int cols) {
    cols = std::max(cols, 0);
    d_->widths.resize(cols + 1, kDefaultColWidth);
    model_->setStoredColumnCount(cols);
    applyAllToView();
}
int SpreadGrid::maxCols() const { return model_->storedColumnCount(); }
int SpreadGrid::dataRowCnt() const { return model_->usedRowCount(); }

void SpreadGrid::setColHeaderRows(int rows) {
    model_->setHeaderRowCount(rows);
    if (d_->headerRowHeight > 0)
        setRowHeight(0, d_->headerRowHeight);
}
int SpreadGrid::colHeaderRows() const { return model_->headerRowCount(); }
void SpreadGrid::setRowHeadersShow(bool show) { verticalHeader()->setVisible(show); }
bool SpreadGrid::rowHeadersShow() const { return !verticalHeader()->isHidden(); }
void SpreadGrid::setColHeadersShow(bool show) { horizontalHeader()->setVisible(show); }
bool SpreadGrid::colHeadersShow() const { return !horizontalHeader()->isHidden(); }

// The grid keeps its MaxRows through both: in the model's terms, rows inserted and as many taken
// off the end, or rows removed and as many empty ones added at the end. The active cell and rows
// of their own height go with their rows, with drawing on or off alike.
void SpreadGrid::insertRows(int row, int count) {
    const int rows = maxRows();
    if (row < 1 || row > rows || count <= 0)
        return;
    count = std::min(count, rows - row + 1);
    model_->insertRows(row - 1, count);
    model_->removeRows(rows, count);
    rowsMoved([=](int r) { return r < row ? r : r + count <= rows ? r + count : 0; }, rows);
}

void SpreadGrid::deleteRows(int row, int count) {
    const int rows = maxRows();
    if (row < 1 || row > rows || count <= 0)
        return;
    count = std::min(count, rows - row + 1);
    model_->removeRows(row - 1, count);
    model_->insertRows(rows - count, count);
    rowsMoved([=](int r) { return r < row ? r : r < row + count ? 0 : r - count; }, row);
}

// After rows moved: newRow(r) is row r's new number, 0 when it went; an active cell on a row that
// went moves to `orElse`.
void SpreadGrid::rowsMoved(const std::function<int(int)>& newRow, int orElse) {
    moveRowHeights(newRow);
    const int active = d_->activeRow >= 1 ? newRow(d_->activeRow) : d_->activeRow;
    setActiveCell(d_->activeCol, active == 0 ? orElse : active);
    applyAllToView();
}

void SpreadGrid::addCellSpan(int col, int row, int cols, int rows) {
    d_->spans.push_back({col, row, cols, rows});
    // Header spans are drawn by the header itself (all header rows share one section);
    // data spans go to the view.
    if (col >= 1 && row >= 1 && (cols > 1 || rows > 1))
        setSpan(row - 1, col - 1, rows, cols);
}

// ---------------------------------------------------------------- cell texts

// A data cell's text goes to the model's cells; a header row's, the corner's and a row number's
// to the header texts.
void SpreadGrid::setText(int col, int row, QAnyStringView text) {
    if (col >= 1 && row >= 1) {
        model_->setText(row - 1, col - 1, text);
        return;
    }
    const int headerRow = HeaderRowOf(row);
    if (headerRow >= 0 && headerRow < colHeaderRows()) {
        if (col == 0)
            model_->setCornerText(headerRow, text.toString());
        else if (col >= 1)
            model_->setHeaderText(headerRow, col - 1, text.toString());
    } else if (col == 0) {
        model_->setRowHeaderText(row - 1, text.toString());
    }
}

void SpreadGrid::setRowTexts(int row, int firstCol, std::span<const QAnyStringView> texts) {
    if (row >= 1 && firstCol >= 1) {
        model_->setRowTexts(row - 1, firstCol - 1, texts);
        return;
    }
    for (size_t i = 0; i < texts.size(); ++i)
        setText(firstCol + int(i), row, texts[i]);
}

bool SpreadGrid::getText(int col, int row, QString& value) const {
    const int headerRow = HeaderRowOf(row);
    if (headerRow >= 0 && headerRow < colHeaderRows()) {
        if (col < 0 || col > maxCols())
            return false;
        value = col == 0 ? model_->cornerText(headerRow) : model_->headerText(headerRow, col - 1);
        return true;
    }
    if (col < 0 || row < 1 || col > maxCols() || row > maxRows())
        return false;
    value = col == 0 ? model_->rowHeaderText(row - 1) : model_->text(row - 1, col - 1);
    return true;
}

QString SpreadGrid::displayText(int col, int row) const {
    if (col >= 1 && row >= 1)
        return model_->displayText(row - 1, col - 1);
    QString text;
    getText(col, row, text);  // headers show their text as it is
    return text;
}

}  // namespace grid
