#include "grid/FrmFindInSpread.h"

#include "grid/SpreadGrid.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WorkArea.h"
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

// How long one slice of a find lasts at most: the windows paint between two.
constexpr qint64 kSliceMs = 20;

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
    FindInSlices search(sp, q);
    while (search.slice()) {}
    return search.result();
}

FindInSlices::FindInSlices(const SpreadGrid& sp, const FindRequest& q)
    : sp_(sp),
      q_(q),
      r0_(sp.activeRow()),
      c0_(sp.activeCol()),
      maxRows_(sp.maxRows()),
      flags_(q.exact ? kSearchWholeCell : kSearchPartial),
      all_(long(q.direction == 0 ? sp.maxRows() : std::max(q.lastCol - q.startColBase, 1))) {}

// Row r (or column c, down columns) searched from its start; a match in a hidden column is
// passed over.
void FindInSlices::searchLine(int line) {
    if (q_.direction == 0) {
        if (int hit = SearchRowVisible(sp_, line, q_.startColBase, q_, flags_); hit != -1)
            found_ = {hit, line};
    } else if (!sp_.colHidden(line)) {
        if (int hit = sp_.searchCol(line, 0, maxRows_, q_.text, flags_); hit != -1)
            found_ = {line, hit};
    }
}

bool FindInSlices::slice() {
    QElapsedTimer slice;
    slice.start();
    const bool byRows = q_.direction == 0;
    while (phase_ != Phase::Done) {
        if (phase_ == Phase::Start) {
            // The rest of the current row (a match in a hidden column ends this step), or the
            // rest of the current column.
            if (byRows) {
                const int c = sp_.searchRow(r0_, c0_, q_.lastCol, q_.text, flags_);
                if (c != -1 && !sp_.colHidden(c))
                    found_ = {c, r0_};
            } else if (const int r = sp_.searchCol(c0_, r0_, maxRows_, q_.text, flags_); r != -1) {
                found_ = {c0_, r};
            }
            phase_ = found_.row ? Phase::Done : Phase::Forward;
            next_ = (byRows ? r0_ : c0_) + 1;
            continue;
        }
        // Onwards to the last row (column), then around from the first to the current one.
        const int last = phase_ == Phase::Forward ? (byRows ? maxRows_ : q_.lastCol)
                                                  : (byRows ? sp_.activeRow() : sp_.activeCol());
        if (next_ > last) {
            if (phase_ == Phase::Forward) {
                phase_ = Phase::Around;
                next_ = byRows ? 1 : q_.startColBase + 1;
            } else {
                phase_ = Phase::Done;
            }
            continue;
        }
        searchLine(next_++);
        if (found_.row)
            phase_ = Phase::Done;
        ++searched_;
        if ((!byRows || searched_ % 256 == 0) && slice.elapsed() >= kSliceMs)
            break;
    }
    return phase_ != Phase::Done;
}

std::optional<FoundCell> FindInSlices::result() const {
    // The only match being the cell already selected counts as nothing found.
    if (found_.row < 1 || found_.col < 1 || (found_.col == c0_ && found_.row == r0_))
        return std::nullopt;
    return found_;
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
    platform::KeepInWorkArea(this);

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
    FindInSlices search(*sp_, q);
    sp_->runLongWork(this, [&search](const SpreadGrid::LongWorkStep& step) {
        const bool more = search.slice();
        if (step)
            step(std::min(search.searched(), search.all()), search.all());
        return more;
    });
    const std::optional<FoundCell> found = search.result();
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
