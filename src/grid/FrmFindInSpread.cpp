#include "grid/FrmFindInSpread.h"

#include "grid/SpreadGrid.h"
#include "platform/ui/Twips.h"
#include "platform/UiService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace grid {

namespace {

// Row r searched from column `after` (exclusive): a match in a hidden column is passed over.
int SearchRowVisible(const SpreadGrid& sp, int row, int after, const FindRequest& q, int flags) {
    for (int c = sp.searchRow(row, after, q.lastCol, q.text, flags); c != -1;
         c = sp.searchRow(row, c, q.lastCol, q.text, flags)) {
        if (!sp.colHidden(c))
            return c;
    }
    return -1;
}

}  // namespace

std::optional<FoundCell> FindNextInSpread(const SpreadGrid& sp, const FindRequest& q) {
    return FindNextInSpread(sp, q, {});
}

std::optional<FoundCell> FindNextInSpread(const SpreadGrid& sp, const FindRequest& q,
                                          const std::function<void(long, long)>& step) {
    // Between rows (or columns) the caller's step runs every few milliseconds.
    QElapsedTimer slice;
    slice.start();
    long searched = 0;
    const long all = long(q.direction == 0 ? sp.maxRows() : std::max(q.lastCol - q.startColBase, 1));
    auto pace = [&] {
        ++searched;
        if (step && (q.direction != 0 || searched % 256 == 0) && slice.elapsed() >= 20) {
            step(std::min(searched, all), all);
            slice.restart();
        }
    };
    const int r0 = sp.activeRow(), c0 = sp.activeCol(), maxRows = sp.maxRows();
    const int flags = q.exact ? kSearchWholeCell : kSearchPartial;
    FoundCell found;
    if (q.direction == 0) {
        // The rest of the current row; a match in a hidden column ends this step.
        int c = sp.searchRow(r0, c0, q.lastCol, q.text, flags);
        if (c != -1 && !sp.colHidden(c)) {
            found = {c, r0};
        } else {
            for (int r = r0 + 1; r <= maxRows && !found.row; ++r, pace())
                if (int hit = SearchRowVisible(sp, r, q.startColBase, q, flags); hit != -1)
                    found = {hit, r};
            // Wrap around, the current row again from its start.
            for (int r = 1; r <= sp.activeRow() && !found.row; ++r, pace())
                if (int hit = SearchRowVisible(sp, r, q.startColBase, q, flags); hit != -1)
                    found = {hit, r};
        }
    } else {
        int r = sp.searchCol(c0, r0, maxRows, q.text, flags);
        if (r != -1) {
            found = {c0, r};
        } else {
            for (int c = c0 + 1; c <= q.lastCol && !found.row; ++c, pace())
                if (!sp.colHidden(c))
                    if (int hit = sp.searchCol(c, 0, maxRows, q.text, flags); hit != -1)
                        found = {c, hit};
            for (int c = q.startColBase + 1; c <= sp.activeCol() && !found.row; ++c, pace())
                if (!sp.colHidden(c))
                    if (int hit = sp.searchCol(c, 0, maxRows, q.text, flags); hit != -1)
                        found = {c, hit};
        }
    }
    // The only match being the cell already selected counts as nothing found.
    if (found.row < 1 || found.col < 1 || (found.col == c0 && found.row == r0))
        return std::nullopt;
    return found;
}

FrmFindInSpread::Remembered& FrmFindInSpread::remembered() {
    static Remembered r;
    return r;
}

FrmFindInSpread::FrmFindInSpread(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmFindInSpread"));
    setWindowTitle(QStringLiteral("찾기"));
    setModal(true);

    txtFindWd = new QLineEdit(this);
    cboFindDir = new QComboBox(this);
    cboFindDir->addItems({QStringLiteral("행(가로방향)"), QStringLiteral("열(세로방향)")});
    chkSameAll = new QCheckBox(QStringLiteral("완전일치(&A)"), this);
    cmdFind = new QPushButton(QStringLiteral("다음 찾기(&N)"), this);
    cmdClose = new QPushButton(QStringLiteral("닫기(&C)"), this);
    txtFindWd->setObjectName(QStringLiteral("txtFindWd"));
    cboFindDir->setObjectName(QStringLiteral("cboFindDir"));
    chkSameAll->setObjectName(QStringLiteral("chkSameAll"));
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdFind->setDefault(true);
    cmdFind->setAutoDefault(true);
    cmdClose->setAutoDefault(false);

    auto* textLabel = new QLabel(QStringLiteral("찾을 내용(&F):"), this);
    textLabel->setBuddy(txtFindWd);
    auto* dirLabel = new QLabel(QStringLiteral("검색 방향(&D):"), this);
    dirLabel->setBuddy(cboFindDir);
    // What a screen reader says of each control (the labels' texts carry their access keys).
    txtFindWd->setAccessibleName(QStringLiteral("찾을 내용"));
    cboFindDir->setAccessibleName(QStringLiteral("검색 방향"));
    chkSameAll->setAccessibleName(QStringLiteral("완전일치"));
    cmdFind->setAccessibleName(QStringLiteral("다음 찾기"));
    cmdClose->setAccessibleName(QStringLiteral("닫기"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(textLabel, 0, 0);
    layout->addWidget(txtFindWd, 0, 1, 1, 2);
    layout->addWidget(cmdFind, 0, 3);
    layout->addWidget(dirLabel, 1, 0);
    layout->addWidget(cboFindDir, 1, 1);
    layout->addWidget(chkSameAll, 1, 2);
    layout->addWidget(cmdClose, 1, 3);
    resize(platform::TwipsToPixelsX(4800), platform::TwipsToPixelsY(1635));

    connect(cmdFind, &QPushButton::clicked, this, &FrmFindInSpread::cmdFind_Click);
    connect(cmdClose, &QPushButton::clicked, this, &FrmFindInSpread::cmdClose_Click);
    txtFindWd->installEventFilter(this);

    // Form load: the choices of the last closing.
    const Remembered& r = remembered();
    cboFindDir->setCurrentIndex(r.direction);
    txtFindWd->setText(r.text);
    chkSameAll->setChecked(r.sameAll == 1);
}

FrmFindInSpread::~FrmFindInSpread() { remember(); }

void FrmFindInSpread::SetFormInit(SpreadGrid* sp, int minCol, int maxCol) {
    sp_ = sp;
    startColBase_ = minCol == -1 ? 0 : minCol - 1;
    lastCol_ = maxCol == -1 ? (sp ? sp->maxCols() : 0) : maxCol;
}

void FrmFindInSpread::cmdFind_Click() {
    if (!sp_)
        return;
    FindRequest q;
    q.text = txtFindWd->text();
    q.direction = cboFindDir->currentIndex();
    q.exact = chkSameAll->isChecked();
    q.startColBase = startColBase_;
    q.lastCol = lastCol_;
    // A find through a long list holds the windows as the grid's other long work does.
    std::optional<FoundCell> found;
    sp_->runLongWork(this, [&](const SpreadGrid::LongWorkStep& step) { found = FindNextInSpread(*sp_, q, step); });
    if (!found) {
        platform::ui().msgBox(QStringLiteral("일치하는 데이터가 없습니다."),
                              platform::kOkOnly | platform::kInformation, QStringLiteral("검색실패"));
        return;
    }
    sp_->setActiveCell(found->col, found->row);
    sp_->setTopRow(found->row);
}

void FrmFindInSpread::cmdClose_Click() { reject(); }

void FrmFindInSpread::remember() {
    Remembered& r = remembered();
    r.text = txtFindWd->text();
    r.direction = cboFindDir->currentIndex();
    r.sameAll = chkSameAll->isChecked() ? 1 : 0;
    sp_ = nullptr;
}

void FrmFindInSpread::done(int result) {
    remember();
    QDialog::done(result);
}

bool FrmFindInSpread::eventFilter(QObject* watched, QEvent* event) {
    // Entering the text box selects its whole text.
    if (watched == txtFindWd && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtFindWd, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

}  // namespace grid
