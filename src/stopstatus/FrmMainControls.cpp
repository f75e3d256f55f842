// FrmMain's controls: the top panel's groups, the grid, the month calendar and the status bar,
// what screen readers call them, and the signals that reach the handlers.
#include "stopstatus/FrmMain.h"

#include "stopstatus/FlowLayout.h"
#include "stopstatus/FrmMainPrivate.h"
#include "stopstatus/FrmStopReasonBreakdown.h"

#include "grid/SpreadGrid.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WaitNotice.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace stopstatus {

using namespace frm_main;

namespace {

// Pixels.
constexpr int kPanelMargin = 6;
constexpr int kGroupSpacing = 12;   // between groups of controls on a line
constexpr int kLineSpacing = 4;     // between lines of the top panel
constexpr int kControlSpacing = 4;  // inside a group
constexpr int kButtonWidth = 80;
constexpr int kGridMargin = 2;

// A date edit with a calendar pop-up is drawn as a combo box, but sizes itself as a spin box,
// whose buttons are narrower than the combo's arrow in the Windows styles: there the date's last
// digit was cut off. Wide enough for the widest date as a combo box, whatever the style and font.
void fitWholeDate(QDateEdit* edit) {
    const QFontMetrics fm = edit->fontMetrics();
    QChar widestDigit(u'0');
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (fm.horizontalAdvance(QChar(d)) > fm.horizontalAdvance(widestDigit))
            widestDigit = QChar(d);
    // Every field of "yyyy-MM-dd" in the widest digit, and the room the edit keeps for its cursor.
    const QString widest =
        edit->displayFormat().replace(QRegularExpression(QStringLiteral("[yMd]")), QString(widestDigit));
    const int text = fm.horizontalAdvance(widest + QLatin1Char(' ')) + 2;
    QStyleOptionComboBox opt;
    opt.initFrom(edit);
    opt.editable = true;
    const QSize combo =
        edit->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(text, fm.height()), edit);
    edit->setMinimumWidth(std::max(edit->sizeHint().width(), combo.width()));
}

void setIndexedName(QWidget* w, const char* name, int index) {
    w->setObjectName(QString::fromLatin1(name));
    w->setProperty("index", index);
}

}  // namespace

// What a screen reader says of each control whose caption doesn't say what it is (a date box, a
// drop-down, an arrow); buttons and check boxes with words say their captions. The names say
// what a control is; what it shows stays its value (a status panel's text, a box's date), and
// the month button's name carries its month (showMonth).
void FrmMain::nameControlsForScreenReaders() {
    dpDate_[0]->setAccessibleName(QStringLiteral("중지일자 시작"));
    dpDate_[1]->setAccessibleName(QStringLiteral("중지일자 끝"));
    cmbYn_->setAccessibleName(QStringLiteral("처리여부"));
    cmbStopExcept_->setAccessibleName(QStringLiteral("검색시 중지제외여부"));
    // Readers on Linux take a box's name from the label it is labelled by.
    label1_[1]->setBuddy(dpDate_[0]);
    label1_[0]->setBuddy(cmbYn_);
    label1_[5]->setBuddy(cmbStopExcept_);
    cmdMoveMon_[0]->setAccessibleName(QStringLiteral("이전 달"));
    cmdMoveMon_[1]->setAccessibleName(QStringLiteral("다음 달"));
    bntHelpmark_->setAccessibleName(QStringLiteral("통화 안내"));
    spMain_->setAccessibleName(QStringLiteral("중지 목록"));
    MonthView1_->setAccessibleName(QStringLiteral("조회 월 달력"));
    panelDate_->setAccessibleName(QStringLiteral("오늘 날짜"));
    panelTime_->setAccessibleName(QStringLiteral("현재 시각"));
    panelStopCnt_->setAccessibleName(QStringLiteral("중지건수와 중지금액"));
}

void FrmMain::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pnlTop1_ = new QFrame(central);
    pnlTop1_->setObjectName(QStringLiteral("pnlTop1"));
    pnlTop1_->setFrameShape(QFrame::StyledPanel);
    buildTopPanel();
    column->addWidget(pnlTop1_);

    // The grid fills the rest with equal margins all round.
    pnlList_ = new QFrame(central);
    pnlList_->setObjectName(QStringLiteral("pnlList"));
    auto* list = new QVBoxLayout(pnlList_);
    list->setContentsMargins(kGridMargin, kGridMargin, kGridMargin, kGridMargin);
    spMain_ = new grid::SpreadGrid(pnlList_);
    spMain_->setObjectName(QStringLiteral("spMain"));
    // The grid's own long work (a sort by a heading) is held as F5 is: no input, repaints.
    spMain_->setLongWorkRunner(
        [this](QWidget* alsoHeld, const auto& work) { holdForLongWork(alsoHeld, work, true); });
    list->addWidget(spMain_);
    column->addWidget(pnlList_, 1);

    // Over the layout, not in it: the month selector's drop-down calendar.
    MonthView1_ = new QCalendarWidget(central);
    MonthView1_->setObjectName(QStringLiteral("MonthView1"));
    MonthView1_->setGridVisible(true);
    MonthView1_->resize(MonthView1_->sizeHint());
    MonthView1_->hide();

    StatusBar1_ = new QStatusBar(this);
    StatusBar1_->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1_);
    panelDate_ = new QLabel(StatusBar1_);
    panelDate_->setObjectName(QStringLiteral("date"));
    panelTime_ = new QLabel(StatusBar1_);
    panelTime_->setObjectName(QStringLiteral("time"));
    panelStopCnt_ = new QLabel(StatusBar1_);
    panelStopCnt_->setObjectName(QStringLiteral("stopcnt"));
    StatusBar1_->addWidget(panelDate_);
    StatusBar1_->addWidget(panelTime_);
    StatusBar1_->addWidget(panelStopCnt_, 1);
    // Says that the list was read on the licensing server because its read replica could not
    // serve it; shown only then.
    panelReadNote_ = new QLabel(StatusBar1_);
    panelReadNote_->setObjectName(QStringLiteral("readnote"));
    StatusBar1_->addWidget(panelReadNote_);
    panelReadNote_->hide();
    // A wait on the server shows here, beside the status panels, and can be cancelled here.
    auto* waitNotice = new platform::WaitNotice(this);
    StatusBar1_->addPermanentWidget(waitNotice->panel());
    waitNotice->panel()->hide();
    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    updateClock();
}

// The top strip: groups of controls that wrap onto further lines when the window is narrow,
// the query, Excel and close buttons at the right end of the first line.
void FrmMain::buildTopPanel() {
    auto* strip = new FlowLayout(pnlTop1_, kGroupSpacing, kLineSpacing);
    strip->setContentsMargins(kPanelMargin, kPanelMargin, platform::TwipsToPixelsX(kButtonGapRight),
                              kPanelMargin);

    auto group = [&](int spacing, Qt::Alignment alignment = {}) {
        auto* g = new QHBoxLayout;
        g->setSpacing(spacing);
        strip->addLayout(g, alignment);
        return g;
    };
    auto label = [&](int index, const QString& text) {
        auto* l = new QLabel(text, pnlTop1_);
        setIndexedName(l, "Label1", index);
        l->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
        label1_[index] = l;
        return l;
    };

    QHBoxLayout* buttons = group(platform::TwipsToPixelsX(kButtonGap), Qt::AlignRight);
    QHBoxLayout* period = group(kControlSpacing);
    period->addWidget(label(1, QStringLiteral("중지일자:")));
    for (int i = 0; i < 2; ++i) {
        dpDate_[i] = new QDateEdit(pnlTop1_);
        setIndexedName(dpDate_[i], "dpDate", i);
        dpDate_[i]->setCalendarPopup(true);
        dpDate_[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        fitWholeDate(dpDate_[i]);
        period->addWidget(dpDate_[i]);
        if (i == 0)
            period->addWidget(label(2, QStringLiteral("-")));
    }
    QHBoxLayout* processed = group(kControlSpacing);
    processed->addWidget(label(0, QStringLiteral("처리여부:")));
    cmbYn_ = new QComboBox(pnlTop1_);
    cmbYn_->setObjectName(QStringLiteral("cmbYn"));
    cmbYn_->addItems({QStringLiteral("전체"), QStringLiteral("처리안된건"), QStringLiteral("처리된건")});
    processed->addWidget(cmbYn_);

    QHBoxLayout* stopExcept = group(kControlSpacing);
    stopExcept->addWidget(label(5, QStringLiteral("검색시 중지제외여부:")));
    cmbStopExcept_ = new QComboBox(pnlTop1_);
    cmbStopExcept_->setObjectName(QStringLiteral("cmbStopExcept"));
    cmbStopExcept_->addItems(
        {QStringLiteral("전체"), QStringLiteral("제외아닌건"), QStringLiteral("제외건")});
    stopExcept->addWidget(cmbStopExcept_);
    chk3MonthLimit_ = new QCheckBox(QStringLiteral("3개월 이내 중지건만"), pnlTop1_);
    chk3MonthLimit_->setObjectName(QStringLiteral("chk3MonthLimit"));
    strip->addWidget(chk3MonthLimit_);

    QHBoxLayout* month = group(kControlSpacing);
    cmdMoveMon_[0] = new QPushButton(QStringLiteral("◀"), pnlTop1_);
    setIndexedName(cmdMoveMon_[0], "cmdMoveMon", 0);
    btnDate_ = new QPushButton(pnlTop1_);
    btnDate_->setObjectName(QStringLiteral("btnDate"));
    btnDate_->setMinimumWidth(btnDate_->fontMetrics().horizontalAdvance(QStringLiteral("0000-00")) + 16);
    btnDate_->setAccessibleName(QStringLiteral("조회 월 선택"));  // until a month is shown
    cmdMoveMon_[1] = new QPushButton(QStringLiteral("▶"), pnlTop1_);
    setIndexedName(cmdMoveMon_[1], "cmdMoveMon", 1);
    bntHelpmark_ = new QPushButton(QStringLiteral("?"), pnlTop1_);
    bntHelpmark_->setObjectName(QStringLiteral("bntHelpmark"));
    bntHelpmark_->setToolTip(QStringLiteral("통화 안내"));
    for (QPushButton* small : {cmdMoveMon_[0], cmdMoveMon_[1], bntHelpmark_})
        small->setFixedWidth(small->sizeHint().height());
    month->addWidget(cmdMoveMon_[0]);
    month->addWidget(btnDate_);
    month->addWidget(cmdMoveMon_[1]);
    month->addSpacing(kGroupSpacing);
    month->addWidget(bntHelpmark_);

    cmdBreakdown_ = new QPushButton(QStringLiteral("중지사유 분석(F9)"), pnlTop1_);
    cmdBreakdown_->setObjectName(QStringLiteral("cmdBreakdown"));
    strip->addWidget(cmdBreakdown_);
    cmdNextUnhandled_ = new QPushButton(QStringLiteral("다음 미처리(F6)"), pnlTop1_);
    cmdNextUnhandled_->setObjectName(QStringLiteral("cmdNextUnhandled"));
    strip->addWidget(cmdNextUnhandled_);

    cmdQuery_ = new QPushButton(QStringLiteral("조회(F5)"), pnlTop1_);
    cmdQuery_->setObjectName(QStringLiteral("cmdQuery"));
    btnExcel_ = new QPushButton(QStringLiteral("엑셀(F8)"), pnlTop1_);
    btnExcel_->setObjectName(QStringLiteral("btnExcel"));
    cmdClose_ = new QPushButton(QStringLiteral("닫기(&C)"), pnlTop1_);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton* b : {cmdQuery_, btnExcel_, cmdClose_}) {
        b->setMinimumWidth(kButtonWidth);
        buttons->addWidget(b);
    }
}

void FrmMain::wireEvents() {
    connect(cmdQuery_, &QPushButton::clicked, this, [this] { cmdQuery_Click(); });
    connect(btnExcel_, &QPushButton::clicked, this, [this] { btnExcel_Click(); });
    connect(cmdClose_, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(bntHelpmark_, &QPushButton::clicked, this, [this] { bntHelpmark_Click(); });
    connect(cmdBreakdown_, &QPushButton::clicked, this, [this] { cmdBreakdown_Click(); });
    connect(cmdNextUnhandled_, &QPushButton::clicked, this, [this] { cmdNextUnhandled_Click(); });
    // The trend follows the period as it is being changed, not only at the next F5.
    for (QDateEdit* d : dpDate_)
        connect(d, &QDateEdit::dateChanged, this, [this] {
            if (breakdown_)
                breakdown_->filtersChanged();
        });
    connect(btnDate_, &QPushButton::clicked, this, [this] { btnDate_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(cmdMoveMon_[i], &QPushButton::clicked, this, [this, i] { cmdMoveMon_Click(i); });
    connect(cmbStopExcept_, &QComboBox::currentIndexChanged, this, [this] { cmbStopExcept_Click(); });
    connect(cmbYn_, &QComboBox::currentIndexChanged, this, [this] { cmbYn_Click(); });
    connect(chk3MonthLimit_, &QCheckBox::toggled, this, [this] { chk3MonthLimit_Click(); });
    connect(MonthView1_, &QCalendarWidget::clicked, this, [this](QDate d) { MonthView1_DateClick(d); });
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (MonthView1_->isVisible() && !(now && (now == MonthView1_ || MonthView1_->isAncestorOf(now))))
            hideMonthView();
    });
    MonthView1_->installEventFilter(this);
    for (QWidget* child : MonthView1_->findChildren<QWidget*>())
        child->installEventFilter(this);

    connect(spMain_, &grid::SpreadGrid::Click, this, [this](int c, int r) { spMain_Click(c, r); });
    connect(spMain_, &grid::SpreadGrid::DblClick, this, [this](int c, int r) { spMain_DblClick(c, r); });
    connect(spMain_, &grid::SpreadGrid::ColWidthChange, this,
            [this](int c1, int c2) { spMain_ColWidthChange(c1, c2); });
    connect(spMain_, &grid::SpreadGrid::KeyDown, this, [this](int k, int s) { spMain_KeyDown(k, s); });
    connect(clock_, &QTimer::timeout, this, [this] { updateClock(); });
    clock_->start();

    // F5, F8 and F9 work wherever the focus is inside this window (not in its modal boxes).
    qApp->installEventFilter(this);
}

}  // namespace stopstatus
