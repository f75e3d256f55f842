#include "stopstatus/FrmStopReasonBreakdown.h"

#include "stopstatus/BreakdownTableWidget.h"
#include "stopstatus/TrendPage.h"

#include "grid/ExportFailure.h"
#include "grid/SpreadGrid.h"
#include "grid/SpreadModel.h"
#include "platform/AppError.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/UiService.h"
#include "platform/WorkBeside.h"
#include "platform/ui/Busy.h"

#include <QApplication>
#include <QScrollBar>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace stopstatus {

namespace {

const QString kForm = QStringLiteral("FrmStopReasonBreakdown");

const platform::FormHandlers guarded(kForm);

// The height a table needs for all its rows, and the least it keeps (its headings and two rows).
int fullHeight(const QTableWidget* t) {
    return t->horizontalHeader()->sizeHint().height() + 2 * t->frameWidth() + t->verticalHeader()->length() +
           (t->horizontalScrollBar()->isVisible() ? t->horizontalScrollBar()->height() : 0);
}
int leastHeight(const QTableWidget* t) {
    return t->horizontalHeader()->sizeHint().height() + 2 * t->frameWidth() +
           t->verticalHeader()->defaultSectionSize() * std::min(t->rowCount(), 2);
}

QString trendFileName() {
    return QStringLiteral("중지추이_") + platform::Now().toString(QStringLiteral("yyMMdd_HHmmss")) +
           QStringLiteral(".XLS");
}

}  // namespace

FrmStopReasonBreakdown::FrmStopReasonBreakdown(StopListRows list, Inputs inputs, QWidget* parent)
    : QWidget(parent, Qt::Window),
      list_(list),
      model_(&list.model()),
      runLong_(std::move(inputs.runLong)),
      source_(std::move(inputs.source)),
      filters_(source_ ? std::move(inputs.filters) : FilterSource()) {
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("중지사유 분석"));
    setAccessibleName(windowTitle());
    resize(1100, 680);

    auto* tablesPane = new QWidget(this);
    auto* tablesLayout = new QVBoxLayout(tablesPane);
    tablesLayout->setContentsMargins(0, 0, 0, 0);
    const char* names[] = {"tblSummary", "tblReason", "tblHandler", "tblProgram"};
    const std::vector<BreakdownTable> titles = BreakdownTables(StopReasonBreakdown());
    for (size_t i = 0; i < titles.size(); ++i) {
        auto* box = new QGroupBox(titles[i].title, tablesPane);
        box->setAccessibleName(titles[i].title);
        auto* boxLayout = new QVBoxLayout(box);
        QTableWidget* t = NewBreakdownTable(box);
        t->setObjectName(QString::fromLatin1(names[i]));
        t->setAccessibleName(titles[i].title + QStringLiteral(" 표"));
        boxLayout->addWidget(t);
        // Each table at most as tall as its rows; fitTables shares the height among them, and
        // the room left over stays below them.
        boxLayout->setSizeConstraint(QLayout::SetMaximumSize);
        tablesLayout->addWidget(box, i == 0 ? 0 : 1);
        tables_.push_back(t);
        boxes_.push_back(box);
    }
    tablesLayout->addStretch(0);
    tablesPane_ = tablesPane;
    tablesPane->installEventFilter(this);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setAccessibleName(QStringLiteral("표와 차트"));
    splitter->addWidget(tablesPane);
    chart_ = new FeeBarChart(this);
    chart_->setObjectName(QStringLiteral("chtReason"));
    splitter->addWidget(chart_);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({440, 660});

    cmdExcel_ = new QPushButton(QStringLiteral("엑셀로 내보내기"), this);
    cmdExcel_->setObjectName(QStringLiteral("cmdExcel"));
    cmdCopy_ = new QPushButton(QStringLiteral("클립보드 복사"), this);
    cmdCopy_->setObjectName(QStringLiteral("cmdCopy"));
    cmdClose_ = new QPushButton(QStringLiteral("닫기"), this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {cmdExcel_, cmdCopy_, cmdClose_}) {
        b->setAccessibleName(b->text());  // screen readers name each control by its caption
        buttons->addWidget(b);
    }

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    tabs_->addTab(splitter, QStringLiteral("이번 기간(&P)"));
    if (source_ && filters_) {
        trendPage_ = new TrendPage(
            source_, filters_, [this] { return trendOpen(); }, tabs_);
        tabs_->addTab(trendPage_, QStringLiteral("최근 12개월 추이(&T)"));
        connect(tabs_, &QTabWidget::currentChanged, this, [this] {
            if (trendOpen())
                trendPage_->opened();
        });
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttons);

    // Esc closes the window as its 닫기 button does.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &QWidget::close);

    connect(cmdExcel_, &QPushButton::clicked, this, [this] { cmdExcel_Click(); });
    connect(cmdCopy_, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
    connect(cmdClose_, &QPushButton::clicked, this, &QWidget::close);

    // Any change of the list's cells or rows (a query, an edit, a reordering) asks for one
    // recomputation once the change is complete.
    pending_ = new QTimer(this);
    pending_->setSingleShot(true);
    pending_->setInterval(0);
    // Recomputed once the list's window has no long work or wait in progress (the change may
    // come from inside it: the breakdown's own reading, a sort).
    connect(pending_, &QTimer::timeout, this,
            [this] { platform::busy().whenIdle(pending_, [this] { listChanged(); }); });
    const grid::SpreadModel* model = &list.model();
    auto schedule = [this] { pending_->start(); };
    connect(model, &QAbstractItemModel::dataChanged, this, schedule);
    connect(model, &QAbstractItemModel::rowsInserted, this, schedule);
    connect(model, &QAbstractItemModel::rowsRemoved, this, schedule);
    connect(model, &QAbstractItemModel::modelReset, this, schedule);
    connect(model, &QAbstractItemModel::layoutChanged, this, schedule);
    connect(model, &QObject::destroyed, this, &QWidget::close);

    refresh();
}

bool FrmStopReasonBreakdown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tablesPane_ && event->type() == QEvent::Resize)
        fitTables();
    return QWidget::eventFilter(watched, event);
}

// Shares the pane's height among the tables of the period: a table that fits in an equal share
// gets all its rows and leaves the rest to the others, so that a short table never scrolls
// because a long one asked for more; none gets less than its headings and two rows.
void FrmStopReasonBreakdown::fitTables() {
    if (!tablesPane_ || tables_.size() < 2)
        return;
    auto* layout = static_cast<QVBoxLayout*>(tablesPane_->layout());
    int avail = tablesPane_->height() - layout->contentsMargins().top() - layout->contentsMargins().bottom() -
                layout->spacing() * int(boxes_.size()) - boxes_[0]->sizeHint().height();
    struct Want {
        size_t index;
        int full, least, chrome;
    };
    std::vector<Want> wants;
    for (size_t i = 1; i < tables_.size(); ++i) {
        QTableWidget* t = tables_[i];
        QGroupBox* box = boxes_[i];
        // The box's title and margins: its height beyond the table's.
        const int chrome = box->sizeHint().height() - box->layout()->itemAt(0)->sizeHint().height();
        wants.push_back({i, fullHeight(t), leastHeight(t), std::max(chrome, 0)});
        avail -= wants.back().chrome;
    }
    std::sort(wants.begin(), wants.end(), [](const Want& a, const Want& b) { return a.full < b.full; });
    int left = int(wants.size());
    for (const Want& w : wants) {
        const int share = std::max(avail, 0) / left--;
        const int height = std::max(std::min(w.full, share), w.least);
        avail -= height;
        QTableWidget* t = tables_[w.index];
        t->setMinimumHeight(w.least);
        t->setMaximumHeight(height);
        boxes_[w.index]->layout()->activate();
    }
    // Laid out now, not on the next pass of the event loop: the pane is never painted with the
    // heights of its previous size.
    layout->activate();
}

void FrmStopReasonBreakdown::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmStopReasonBreakdown::listChanged() {
    // A list that is being filled or reshaped has its drawing off; it signals again when done.
    if (model_ && model_->redraw())
        refresh();
}

StopReasonBreakdown FrmStopReasonBreakdown::current() const {
    return model_ ? BreakDown(ListedStopRows(list_)) : StopReasonBreakdown();
}

// Of a long list, read in slices held as the list's window holds its long work (no input,
// repaints, progress), and summed up on a worker meanwhile.
StopReasonBreakdown FrmStopReasonBreakdown::currentHeld() {
    if (!runLong_ || !model_)
        return current();
    StopReasonBreakdown b;
    ListedRowsReader reader(list_);
    std::optional<platform::WorkBeside> summing;
    runLong_(this, [&](const grid::SpreadGrid::LongWorkStep& step) {
        if (!summing) {
            const bool more = reader.slice();
            if (step)
                step(reader.read(), reader.all());
            if (more)
                return true;
            summing.emplace([&] { b = BreakDown(reader.rows()); });
        }
        if (step) {
            const long all = long(reader.rows().size());  // the worker only reads the rows
            step(all, all);
        }
        if (!summing->done(10))
            return true;
        summing->finish();
        return false;
    });
    return b;
}

void FrmStopReasonBreakdown::refresh() {
    guarded("refresh")([this] {
        pending_->stop();
        const StopReasonBreakdown b = currentHeld();
        showTables(BreakdownTables(b));
        chart_->setBars(FeeBars(b.reasons));
    });
    // The database may have changed with the list (an edit, a new query).
    filtersChanged();
}

void FrmStopReasonBreakdown::filtersChanged() {
    if (trendPage_)
        trendPage_->figuresStale();
}

bool FrmStopReasonBreakdown::trendOpen() const {
    return trendPage_ && tabs_->currentWidget() == trendPage_ && isVisible();
}

const std::optional<StopTrend>& FrmStopReasonBreakdown::trend() const {
    static const std::optional<StopTrend> none;
    return trendPage_ ? trendPage_->trend() : none;
}
QTableWidget* FrmStopReasonBreakdown::trendTable() const {
    return trendPage_ ? trendPage_->table() : nullptr;
}
MonthFeeChart* FrmStopReasonBreakdown::trendChart() const {
    return trendPage_ ? trendPage_->chart() : nullptr;
}
int FrmStopReasonBreakdown::trendReads() const { return trendPage_ ? trendPage_->reads() : 0; }

void FrmStopReasonBreakdown::showTrend() {
    if (trendPage_)
        tabs_->setCurrentWidget(trendPage_);
}

std::vector<BreakdownTable> FrmStopReasonBreakdown::openTables() {
    if (trendPage_ && tabs_->currentWidget() == trendPage_)
        return trendPage_->tables();
    return BreakdownTables(current());
}

void FrmStopReasonBreakdown::showTables(const std::vector<BreakdownTable>& tables) {
    for (size_t i = 0; i < tables.size() && i < tables_.size(); ++i) {
        QTableWidget* t = tables_[i];
        t->clearContents();
        FillBreakdownTable(*t, tables[i]);
        // The first column (the texts) takes the room that is left.
        t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    fitTables();
    // The summary's lines show whole, without scrolling.
    QTableWidget* summary = tables_[0];
    summary->setFixedHeight(summary->horizontalHeader()->sizeHint().height() +
                            summary->verticalHeader()->length() + 2 * summary->frameWidth());
}

QString FrmStopReasonBreakdown::cmdExcel_Click(const QString& folder) {
    QString path;
    guarded("cmdExcel_Click")([&] {
        const bool trend = trendPage_ && tabs_->currentWidget() == trendPage_;
        const std::vector<BreakdownTable> tables = openTables();
        if (trend && tables.empty())
            return;  // the trend could not be read, which was said
        const QString sheet = trend ? TrendSheetName() : BreakdownSheetName();
        const QString dir =
            folder.isEmpty() ? platform::AppInfo::programPath(QStringLiteral("ExpExcel")) : folder;
        const QString file = QDir(dir).filePath(
            trend ? trendFileName()
                  : QStringLiteral("중지사유분석_") +
                        platform::Now().toString(QStringLiteral("yyMMdd_HHmmss")) + QStringLiteral(".XLS"));
        xls::WriteError why;
        bool written = false;
        {
            platform::WaitCursor hourglass;
            if (!QDir().mkpath(dir))
                why.failure = xls::Failure::FolderNotWritable;
            else
                written = WriteTablesXls(file, tables, &why, sheet);
        }
        if (!written) {
            // Said as the list's own export says it; the writer's detail is not for the user.
            platform::ui().msgBox(grid::ExportFailureMessage(why, {dir, sheet}), platform::kExclamation,
                                  platform::AppInfo::title());
            return;
        }
        path = file;
        platform::ui().openWithShell(file);  // a failure to open is not reported, as for the list's export
    });
    return path;
}

void FrmStopReasonBreakdown::cmdCopy_Click() {
    guarded("cmdCopy_Click")([this] {
        const std::vector<BreakdownTable> tables = openTables();
        if (!tables.empty())
            QApplication::clipboard()->setText(TablesAsTsv(tables));
    });
}

}  // namespace stopstatus
