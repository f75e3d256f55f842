#include "stopstatus/FrmStopReasonBreakdown.h"

#include "grid/ExportFailure.h"
#include "grid/SpreadGrid.h"
#include "grid/SpreadModel.h"
#include "platform/AppError.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/UiService.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace stopstatus {

namespace {

const QString kForm = QStringLiteral("FrmStopReasonBreakdown");

const platform::FormHandlers guarded(kForm);

QTableWidget* newTable(QWidget* parent) {
    auto* t = new QTableWidget(parent);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(false);
    t->setAlternatingRowColors(true);
    t->setFocusPolicy(Qt::ClickFocus);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 8);
    return t;
}

}  // namespace

FrmStopReasonBreakdown::FrmStopReasonBreakdown(grid::SpreadGrid& list, QWidget* parent)
    : QWidget(parent, Qt::Window), list_(&list) {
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
        QTableWidget* t = newTable(box);
        t->setObjectName(QString::fromLatin1(names[i]));
        t->setAccessibleName(titles[i].title + QStringLiteral(" 표"));
        boxLayout->addWidget(t);
        const int stretch[] = {0, 3, 1, 1};  // the reasons get the most room
        tablesLayout->addWidget(box, stretch[i]);
        tables_.push_back(t);
    }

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

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    connect(cmdExcel_, &QPushButton::clicked, this, [this] { cmdExcel_Click(); });
    connect(cmdCopy_, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
    connect(cmdClose_, &QPushButton::clicked, this, &QWidget::close);

    // Any change of the list's cells or rows (a query, an edit, a reordering) asks for one
    // recomputation once the change is complete.
    pending_ = new QTimer(this);
    pending_->setSingleShot(true);
    pending_->setInterval(0);
    connect(pending_, &QTimer::timeout, this, [this] { listChanged(); });
    const grid::SpreadModel* model = list.spreadModel();
    auto schedule = [this] { pending_->start(); };
    connect(model, &QAbstractItemModel::dataChanged, this, schedule);
    connect(model, &QAbstractItemModel::rowsInserted, this, schedule);
    connect(model, &QAbstractItemModel::rowsRemoved, this, schedule);
    connect(model, &QAbstractItemModel::modelReset, this, schedule);
    connect(model, &QAbstractItemModel::layoutChanged, this, schedule);
    connect(&list, &QObject::destroyed, this, &QWidget::close);

    refresh();
}

void FrmStopReasonBreakdown::listChanged() {
    // A list that is being filled or reshaped has its drawing off; it signals again when done.
    if (list_ && list_->reDraw())
        refresh();
}

StopReasonBreakdown FrmStopReasonBreakdown::current() const {
    return list_ ? BreakDown(ListedStopRows(*list_)) : StopReasonBreakdown();
}

void FrmStopReasonBreakdown::refresh() {
    guarded("refresh")([this] {
        pending_->stop();
        const StopReasonBreakdown b = current();
        showTables(BreakdownTables(b));
        chart_->setBars(FeeBars(b.reasons));
    });
}

void FrmStopReasonBreakdown::showTables(const std::vector<BreakdownTable>& tables) {
    for (size_t i = 0; i < tables.size() && i < tables_.size(); ++i) {
        const BreakdownTable& data = tables[i];
        QTableWidget* t = tables_[i];
        t->clearContents();
        t->setColumnCount(int(data.headers.size()));
        t->setHorizontalHeaderLabels(data.headers);
        t->setRowCount(int(data.rows.size()));
        for (int r = 0; r < int(data.rows.size()); ++r) {
            for (int c = 0; c < int(data.rows[size_t(r)].size()); ++c) {
                const TableCell& cell = data.rows[size_t(r)][size_t(c)];
                auto* item = new QTableWidgetItem(cell.text);
                item->setToolTip(cell.text);
                if (cell.number)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                t->setItem(r, c, item);
            }
        }
        // The first column (the texts) takes the room that is left.
        t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    // The summary's three lines show whole, without scrolling.
    QTableWidget* summary = tables_[0];
    summary->setFixedHeight(summary->horizontalHeader()->sizeHint().height() +
                            summary->verticalHeader()->length() + 2 * summary->frameWidth());
}

QString FrmStopReasonBreakdown::cmdExcel_Click(const QString& folder) {
    QString path;
    guarded("cmdExcel_Click")([&] {
        const QString dir =
            folder.isEmpty() ? platform::AppInfo::programPath(QStringLiteral("ExpExcel")) : folder;
        const QString file = QDir(dir).filePath(QStringLiteral("중지사유분석_") +
                                                platform::Now().toString(QStringLiteral("yyMMdd_HHmmss")) +
                                                QStringLiteral(".XLS"));
        xls::WriteError why;
        bool written = false;
        {
            platform::WaitCursor hourglass;
            if (!QDir().mkpath(dir))
                why.failure = xls::Failure::FolderNotWritable;
            else
                written = WriteTablesXls(file, BreakdownTables(current()), &why);
        }
        if (!written) {
            // Said as the list's own export says it; the writer's detail is not for the user.
            platform::ui().msgBox(grid::ExportFailureMessage(why, {dir, BreakdownSheetName()}),
                                  platform::kExclamation, platform::AppInfo::title());
            return;
        }
        path = file;
        platform::ui().openWithShell(file);  // a failure to open is not reported, as for the list's export
    });
    return path;
}

void FrmStopReasonBreakdown::cmdCopy_Click() {
    guarded("cmdCopy_Click")(
        [this] { QApplication::clipboard()->setText(TablesAsTsv(BreakdownTables(current()))); });
}

}  // namespace stopstatus
