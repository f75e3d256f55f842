#include "stopstatus/ClaimMarks.h"

#include "stopstatus/RowClaims.h"
#include "stopstatus/StopListRows.h"

#include "grid/SpreadGrid.h"
#include "grid/SpreadModel.h"
#include "platform/ui/Busy.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QPixmap>
#include <QScrollBar>

namespace stopstatus {

namespace {

QString keyText(const StopKey& key) { return key.appId + QChar(0x1f) + key.userId; }

const QColor kClaimedBack(255, 196, 120);
const QColor kClaimedText(128, 0, 0);

// A bar at the left of the row number. The Windows style draws header sections with the system's
// theme and takes no background colour from the model, so the background alone would show
// nothing there; the bar shows under every style, and the header's fixed width doesn't move.
QPixmap claimedBar() {
    static const QPixmap bar = [] {
        QPixmap p(6, 12);
        p.fill(QColor(240, 160, 60));
        return p;
    }();
    return bar;
}

}  // namespace

ClaimMarks::ClaimMarks(QWidget& window, grid::SpreadGrid& grid, StopListSource& source, RowClaims& claims)
    : QObject(&grid), window_(&window), grid_(&grid), source_(source), claims_(claims) {
    every_.setInterval(kEveryMs);
    connect(&every_, &QTimer::timeout, this, [this] { lookWhenIdle(); });
    afterScroll_.setSingleShot(true);
    afterScroll_.setInterval(kAfterScrollMs);
    connect(&afterScroll_, &QTimer::timeout, this, [this] { lookWhenIdle(); });
    connect(grid.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!stopped_ && !failed_)
            afterScroll_.start();
    });
    // The look reads the rows by their place now, whatever a sort has done since the last one.
    grid.spreadModel()->setRowHeaderLook([this](int row, int role) -> QVariant {
        if (claimed_.isEmpty() || !grid_)
            return QVariant();
        const StopListRows rows(*grid_->spreadModel());
        if (row < 0 || row >= rows.count() || !rows.listed(row) || !claimed_.contains(keyText(rows.key(row))))
            return QVariant();
        switch (role) {
        case Qt::BackgroundRole: return QBrush(kClaimedBack);
        case Qt::ForegroundRole: return QBrush(kClaimedText);
        case Qt::DecorationRole: return claimedBar();
        case Qt::ToolTipRole: return kTip;
        default: return QVariant();
        }
    });
    every_.start();
}

ClaimMarks::~ClaimMarks() {
    if (grid_)
        grid_->spreadModel()->setRowHeaderLook({});
}

void ClaimMarks::resume() {
    if (stopped_)
        return;
    failed_ = false;
    every_.start();
    afterScroll_.start();
}

void ClaimMarks::stop() {
    stopped_ = true;
    every_.stop();
    afterScroll_.stop();
    clear();
}

void ClaimMarks::lookWhenIdle() {
    if (stopped_ || failed_ || !window_ || !window_->isVisible() || window_->isMinimized())
        return;
    // Not under a box (the user types there, and the wait of a statement holds input): the
    // box's own work asks for its claim before it writes.
    if (QApplication::activeModalWidget())
        return;
    // Never beside another statement: after the work in progress, a newer request replacing an
    // older one still waiting.
    platform::busy().whenIdle(this, [this] { look(); });
}

std::pair<int, int> ClaimMarks::rowsOnScreen() const {
    const QHeaderView* header = grid_->verticalHeader();
    const int count = grid_->spreadModel()->rowCount();
    if (count == 0)
        return {-1, -1};
    const int first = header->logicalIndexAt(0);
    if (first < 0)
        return {-1, -1};
    int last = header->logicalIndexAt(grid_->viewport()->height() - 1);
    if (last < 0)
        last = count - 1;
    return {first, last};
}

void ClaimMarks::look() {
    if (stopped_ || failed_ || !grid_)
        return;
    // The user did not ask for this look: what they type meanwhile must reach the window after it.
    const platform::Busy::Background background;
    const StopListRows rows(*grid_->spreadModel());
    const auto [first, last] = rowsOnScreen();
    std::vector<StopKey> keys;
    for (int r = first; r >= 0 && r <= last; ++r)
        if (rows.listed(r) && !rows.hidden(r))
            keys.push_back(rows.key(r));
    QSet<QString> claimed;
    if (!keys.empty()) {
        const std::optional<std::vector<bool>> held = source_.claimedByOthers(keys);
        if (!held) {
            failed_ = true;
            every_.stop();
            clear();
            return;
        }
        for (size_t i = 0; i < keys.size(); ++i)
            if ((*held)[i])
                claimed.insert(keyText(keys[i]));
    }
    if (claimed != claimed_) {
        claimed_ = claimed;
        grid_->spreadModel()->rowHeadersChanged(0, grid_->spreadModel()->rowCount() - 1);
    }
    claims_.keepIfReconnected();
}

void ClaimMarks::clear() {
    if (claimed_.isEmpty() || !grid_)
        return;
    claimed_.clear();
    grid_->spreadModel()->rowHeadersChanged(0, grid_->spreadModel()->rowCount() - 1);
}

bool ClaimMarks::marked(int row) const {
    if (!grid_)
        return false;
    return grid_->spreadModel()->headerData(row, Qt::Vertical, Qt::ToolTipRole).toString() == kTip;
}

}  // namespace stopstatus
