#include "grid/SpreadGrid.h"

#include "grid/SpreadGridPrivate.h"
#include "grid/SpreadModel.h"
#include "grid/OleColor.h"
#include "platform/AppError.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <map>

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

// ---------------------------------------------------------------- block

void SpreadGrid::setCol(int col) { d_->col = col; }
void SpreadGrid::setRow(int row) { d_->row = row; }
int SpreadGrid::col() const { return d_->col; }
int SpreadGrid::row() const { return d_->row; }

// ---------------------------------------------------------------- the grid's numbering

// The grid counts columns and rows from 1, with 0 for the headers and -1 for all of them; the
// model counts from 0, as Qt does, with kHeader and kAll. These translate once, at the call.
namespace {

constexpr int kHeaderRowsAddressed = 100;  // -1000 ... -900 address column-header rows

int ModelColumn(int col) {
    return col >= 1    ? col - 1
           : col == 0  ? SpreadModel::kHeader
           : col == -1 ? SpreadModel::kAll
                       : SpreadModel::kNowhere;
}

// Column-header rows, as 0 or as -1000, -999, ..., are the one header row of formats.
int ModelRow(int row) {
    if (row >= 1)
        return row - 1;
    if (row == 0 || (row >= kFirstHeaderRow && row <= kFirstHeaderRow + kHeaderRowsAddressed))
        return SpreadModel::kHeader;
    return row == -1 ? SpreadModel::kAll : SpreadModel::kNowhere;
}

// The column-header row a row number addresses for texts (0 and -1000: the first, -999: the
// second, ...), or -1.
int HeaderRowOf(int row) {
    if (row == 0)
        return 0;
    return row >= kFirstHeaderRow && row <= kFirstHeaderRow + kHeaderRowsAddressed ? row - kFirstHeaderRow
                                                                                   : -1;
}

}  // namespace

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

void SpreadGrid::setColHidden(bool hidden) {
    model_->setColumnHidden(ModelColumn(d_->col), hidden);
    if (d_->col == -1)
        applyAllToView();
    else
        applyColumnToView(d_->col);
}
bool SpreadGrid::colHidden() const { return colHidden(d_->col); }
bool SpreadGrid::colHidden(int col) const { return model_->columnHidden(ModelColumn(col)); }

void SpreadGrid::setRowHidden(bool hidden) {
    model_->setRowHidden(ModelRow(d_->row), hidden);
    if (d_->row == -1)
        applyAllToView();
    else
        applyRowToView(d_->row);
}
bool SpreadGrid::rowHidden() const { return rowHidden(d_->row); }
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

// ---------------------------------------------------------------- cells and formats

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

// ---------------------------------------------------------------- look and behaviour

void SpreadGrid::setReDraw(bool redraw) {
    if (redraw == model_->redraw())
        return;
    // While off, neither the view nor the model does any work per write.
    viewport()->setUpdatesEnabled(redraw);
    model_->setRedraw(redraw);
    if (redraw) {
        setActiveCell(d_->activeCol, d_->activeRow);
        viewport()->update();
    }
}
bool SpreadGrid::reDraw() const { return model_->redraw(); }

void SpreadGrid::setRefStyle(int style) {
    if (style < 0 || style > 2)
        throw platform::AppError(platform::kErrInvalidProperty, QStringLiteral("SpreadGrid"));
    d_->refStyle = style;
    model_->setR1C1Headers(style == kRefStyleR1C1);
}
int SpreadGrid::getRefStyle() const { return d_->refStyle; }

void SpreadGrid::setOddEvenRowColor(unsigned oddBack, unsigned oddFore, unsigned evenBack,
                                    unsigned evenFore) {
    model_->setRowColors(oddBack, oddFore, evenBack, evenFore);
}
unsigned SpreadGrid::rowBackColor(int row) const { return model_->rowBackColor(row - 1); }
unsigned SpreadGrid::rowForeColor(int row) const { return model_->rowForeColor(row - 1); }

void SpreadGrid::setSelBackColor(unsigned color) {
    d_->selBackColor = color;
    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, OleColor(color));
        p.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    setPalette(p);
}
unsigned SpreadGrid::selBackColor() const { return d_->selBackColor; }

// Key code 0 switches the action's built-in key off (clearing, the current-cell and pop-up keys).
void SpreadGrid::setActionKey(int action, bool shift, bool ctrl, int keyCode) {
    d_->actionKeys[action] = {shift, ctrl, keyCode};
}

void SpreadGrid::setPrintColHeaders(bool print) { d_->printColHeaders = print; }
bool SpreadGrid::printColHeaders() const { return d_->printColHeaders; }
void SpreadGrid::setPrintRowHeaders(bool print) { d_->printRowHeaders = print; }
bool SpreadGrid::printRowHeaders() const { return d_->printRowHeaders; }
void SpreadGrid::setAppearanceStyle(int v) {
    d_->appearanceStyle = v;
    setFrameShape(v == 0 ? QFrame::Box : QFrame::StyledPanel);
}
int SpreadGrid::appearanceStyle() const { return d_->appearanceStyle; }

static void ApplySelection(SpreadGrid* g, int mode, int blockOptions) {
    // Single selection (3) and read-only/row modes select whole rows, one at a time.
    bool rows = mode >= 2;
    g->setSelectionBehavior(rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    g->setSelectionMode(mode <= 3 && (mode != 0 || blockOptions == 0) ? QAbstractItemView::SingleSelection
                                                                      : QAbstractItemView::ExtendedSelection);
}
void SpreadGrid::setOperationMode(int v) {
    d_->operationMode = v;
    ApplySelection(this, v, d_->selectBlockOptions);
}
int SpreadGrid::operationMode() const { return d_->operationMode; }
void SpreadGrid::setCursorType(int v) { d_->cursorType = v; }
int SpreadGrid::cursorType() const { return d_->cursorType; }
void SpreadGrid::setCursorStyle(int v) { d_->cursorStyle = v; }
int SpreadGrid::cursorStyle() const { return d_->cursorStyle; }
void SpreadGrid::setSelectBlockOptions(int v) {
    d_->selectBlockOptions = v;
    ApplySelection(this, d_->operationMode, v);
}
int SpreadGrid::selectBlockOptions() const { return d_->selectBlockOptions; }
void SpreadGrid::setNoBeep(bool v) { d_->noBeep = v; }
bool SpreadGrid::noBeep() const { return d_->noBeep; }
void SpreadGrid::setUserColAction(int v) {
    d_->userColAction = v;
    horizontalHeader()->setSortIndicatorShown(v == kUserColActionSort);
}
int SpreadGrid::userColAction() const { return d_->userColAction; }
void SpreadGrid::setDAutoCellTypes(bool v) { d_->dAutoCellTypes = v; }
bool SpreadGrid::dAutoCellTypes() const { return d_->dAutoCellTypes; }
void SpreadGrid::setBackColorStyle(int v) { d_->backColorStyle = v; }
int SpreadGrid::backColorStyle() const { return d_->backColorStyle; }
void SpreadGrid::setTextTip(int v) {
    d_->textTip = v;
    model_->setTextTip(v != 0);
}
int SpreadGrid::textTip() const { return d_->textTip; }

// ---------------------------------------------------------------- active cell

void SpreadGrid::setActiveCell(int col, int row) {
    d_->activeCol = col;
    d_->activeRow = row;
    if (col >= 1 && row >= 1 && row <= model_->rowCount() && col <= model_->columnCount())
        setCurrentIndex(model_->index(row - 1, col - 1));
}

int SpreadGrid::activeCol() const { return maxCols() == 0 ? 0 : std::clamp(d_->activeCol, 1, maxCols()); }
int SpreadGrid::activeRow() const { return maxRows() == 0 ? 0 : std::clamp(d_->activeRow, 1, maxRows()); }

void SpreadGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current.isValid()) {
        d_->activeCol = current.column() + 1;
        d_->activeRow = current.row() + 1;
    }
}

void SpreadGrid::setTopRow(int row) {
    if (row < 1 || row > model_->rowCount())
        return;
    int c = std::clamp(activeCol(), 1, std::max(1, model_->columnCount()));
    scrollTo(model_->index(row - 1, c - 1), QAbstractItemView::PositionAtTop);
}

int SpreadGrid::topRow() const {
    if (model_->rowCount() == 0)
        return 0;
    int r = rowAt(0);
    return r < 0 ? 1 : r + 1;
}

// ---------------------------------------------------------------- search

// The columns (rows) after the start one up to the end one, or to the last when the end is -1
// or past it.
int SpreadGrid::searchRow(int row, int startCol, int endCol, const QString& text, int flags) const {
    const int end = endCol < 0 || endCol > maxCols() ? maxCols() : endCol;
    const int found = model_->findInRow(row - 1, startCol, end, text, flags & kSearchPartial);
    return found < 0 ? -1 : found + 1;
}
int SpreadGrid::searchCol(int col, int startRow, int endRow, const QString& text, int flags) const {
    const int end = endRow < 0 || endRow > maxRows() ? maxRows() : endRow;
    const int found = model_->findInColumn(col - 1, startRow, end, text, flags & kSearchPartial);
    return found < 0 ? -1 : found + 1;
}

}  // namespace grid
