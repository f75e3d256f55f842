#include "stopstatus/FrmMain.h"

#include "stopstatus/CallScript.h"
#include "stopstatus/FilterSettings.h"
#include "stopstatus/FlowLayout.h"
#include "stopstatus/FrmStopReasonBreakdown.h"
#include "stopstatus/LongWork.h"
#include "stopstatus/MonthSelector.h"
#include "stopstatus/StopInfoEdit.h"
#include "stopstatus/StopListRows.h"
#include "stopstatus/modStopList.h"

#include "BuiltIn.h"
#include "forms/modFloatMsg.h"
#include "forms/modFormIni.h"
#include "forms/modMsgBox.h"
#include "grid/SpreadGrid.h"
#include "grid/modExcel.h"
#include "grid/modSpread60.h"
#include "platform/AppError.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WaitNotice.h"
#include "platform/UiService.h"
#include "util/VbConvert.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace stopstatus {

namespace {
const QString kForm = QStringLiteral("FrmMain");

// Design sizes and the gaps of the right-hand buttons, in twips.
constexpr double kFormWidth = 15300, kFormHeight = 10620;
constexpr double kMinWidth = 4635, kMinHeight = 5000;
constexpr double kButtonGapRight = 80, kButtonGap = 40;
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

const platform::FormHandlers guarded(kForm);

void setIndexedName(QWidget* w, const char* name, int index) {
    w->setObjectName(QString::fromLatin1(name));
    w->setProperty("index", index);
}
}  // namespace

FrmMain::FrmMain(Options options, QWidget* parent) : QMainWindow(parent), options_(std::move(options)) {
    setObjectName(kForm);
    if (options_.appTitle.isEmpty())
        options_.appTitle = platform::AppInfo::title();
    buildControls();
    nameControlsForScreenReaders();
    wireEvents();
}

FrmMain::~FrmMain() {
    // Destroying the children moves the focus; by then this window is no longer a FrmMain, so
    // the application's signals must not reach it any more.
    disconnect(focusWatch_);
    if (qApp)
        qApp->removeEventFilter(this);
}

FrmMain* FrmMain::Open(Options options) {
    auto* w = new FrmMain(std::move(options));
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->Form_Load();
    w->show();
    return w;
}

// What a screen reader says of each control whose caption doesn't say what it is (a date box, a
// drop-down, an arrow); buttons and check boxes with words say their captions.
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
    btnDate_->setAccessibleName(QStringLiteral("조회 월 선택"));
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

void FrmMain::holdForLongWork(QWidget* alsoHeld, const grid::SpreadGrid::LongWork& work, bool hourglass) {
    std::optional<platform::WaitCursor> waiting;
    if (hourglass)
        waiting.emplace();
    LongWork held(*this, *StatusBar1_);
    if (alsoHeld)
        held.holdToo(*alsoHeld);
    held.run(work);
}

StopListSource& FrmMain::source() const {
    if (!options_.source)
        throw platform::AppError(platform::kErrInvalidCall, kForm, QStringLiteral("데이터베이스 연결이 없습니다."));
    return *options_.source;
}

void FrmMain::Form_Load() {
    authServerHost_ = options_.authServerHost.isEmpty() ? QString::fromLatin1(builtin::kLicenseHost)
                                                        : options_.authServerHost;
    setWindowTitle(QStringLiteral("Veltorin v") + QString::number(platform::AppInfo::versionMajor()) +
                   QLatin1Char('.') + QString::number(platform::AppInfo::versionMinor()) + QLatin1Char('.') +
                   QString::number(platform::AppInfo::versionRevision()) + QStringLiteral(" (인증서버: ") +
                   authServerHost_ + QLatin1Char(')'));

    const int width = platform::TwipsToPixelsX(kFormWidth);
    const int height = platform::TwipsToPixelsY(kFormHeight);
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, width, height);
    setGeometry(screen.left() + (screen.width() - width) / 2, screen.top(), width, height);

    placeMonthView();

    if (options_.openSession)
        options_.openSession(authServerHost_);

    const QDate today = platform::Now().date();
    const MonthSelection month = MonthSelectorStart(today);
    btnDate_->setText(month.monthText);
    selectedDay_ = month.selectedDay;

    cmbStopExcept_->setCurrentIndex(LoadFilterSetting(options_.appTitle, kStopExceptSetting));
    cmbYn_->setCurrentIndex(LoadFilterSetting(options_.appTitle, kProcessedSetting));
    chk3MonthLimit_->setChecked(LoadFilterSetting(options_.appTitle, kThreeMonthSetting) == 1);

    dpDate_[0]->setDate(today.addDays(-30));
    dpDate_[1]->setDate(today);

    DesignMainGrid(*spMain_);
    forms::LoadFormIni(this);
    Form_Resize();

    recorded_ = {geometry().x(), geometry().y(), geometry().width(), geometry().height(), true};
    loaded_ = true;
}

void FrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

// The layouts place the controls; the window only keeps its minimum size while it is normal.
void FrmMain::Form_Resize() {
    if (isMinimized() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const int minW = platform::TwipsToPixelsX(kMinWidth);
    const int minH = platform::TwipsToPixelsY(kMinHeight);
    if (width() < minW || height() < minH)
        resize(std::max(width(), minW), std::max(height(), minH));
}

void FrmMain::closeEvent(QCloseEvent* event) {
    Form_Unload();
    QMainWindow::closeEvent(event);
}

// A position that can't be saved (a read-only program folder) is reported; the window closes.
void FrmMain::Form_Unload() {
    if (unloaded_ || !loaded_)
        return;
    unloaded_ = true;
    clock_->stop();
    guarded("Form_Unload")([this] {
        const QRect g = geometry();
        if (g.x() != recorded_.left || g.y() != recorded_.top || g.width() != recorded_.width ||
            g.height() != recorded_.height)
            forms::SaveFormPosition(this, QString());
    });
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this &&
            (key->key() == Qt::Key_F5 || key->key() == Qt::Key_F8 || key->key() == Qt::Key_F9)) {
            if (!key->isAutoRepeat()) {
                if (key->key() == Qt::Key_F5)
                    cmdQuery_Click();
                else if (key->key() == Qt::Key_F8)
                    btnExcel_Click();
                else
                    cmdBreakdown_Click();
            }
            return true;
        }
        // F6 steps through the list, so a held key steps on.
        if (widget && widget->window() == this && key->key() == Qt::Key_F6) {
            cmdNextUnhandled_Click();
            return true;
        }
        if (widget && (widget == MonthView1_ || MonthView1_->isAncestorOf(widget))) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                MonthView1_DateClick(MonthView1_->selectedDate());
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                hideMonthView();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void FrmMain::cmdQuery_Click() {
    guarded("cmdQuery_Click")([this] {
        platform::WaitCursor hourglass;
        LongWork work(*this, *StatusBar1_);
        QueryStopList(
            source(), currentFilter(), *spMain_, [this](const QString& text) { panelStopCnt_->setText(text); },
            [&work](long rows) { work.step(rows, 0); });
        // The database may have changed even where the list looks the same (an empty list stays
        // empty): the trend is read again after every F5.
        if (breakdown_)
            breakdown_->filtersChanged();
    });
}

FrmStopReasonBreakdown* FrmMain::breakdown() const { return breakdown_; }

StopListFilter FrmMain::currentFilter() const {
    StopListFilter filter;
    filter.from = dpDate_[0]->date();
    filter.to = dpDate_[1]->date();
    filter.stopExcept = cmbStopExcept_->currentIndex();
    filter.processed = cmbYn_->currentIndex();
    filter.threeMonthLimit = chk3MonthLimit_->isChecked();
    return filter;
}

void FrmMain::btnExcel_Click() {
    guarded("btnExcel_Click")([this] {
        LongWork work(*this, *StatusBar1_);
        QObject progressOfThisExport;  // the progress reaches the work only while it runs
        connect(spMain_, &grid::SpreadGrid::ExportProgress, &progressOfThisExport,
                [&work](int rowsWritten, int rowCount) {
                    work.step(rowsWritten, rowCount);
                    work.keepPainting();
                });
        grid::ExportToExcelFile(spMain_, {.sheetName = QStringLiteral("Sheet1"),
                                          .noConfirm = false,
                                          .openAfter = true,
                                          .copyHeaders = true,
                                          .allowEmpty = false});
    });
}

void FrmMain::cmdClose_Click() { close(); }

void FrmMain::filterChanged(const char* procedure, int value, const FilterSetting& setting) {
    if (!isVisible())
        return;
    if (guarded(procedure)([&] { SaveFilterSetting(options_.appTitle, setting, value); }))
        cmdQuery_Click();
}

void FrmMain::cmbStopExcept_Click() {
    filterChanged("cmbStopExcept_Click", cmbStopExcept_->currentIndex(), kStopExceptSetting);
}
void FrmMain::cmbYn_Click() { filterChanged("cmbYn_Click", cmbYn_->currentIndex(), kProcessedSetting); }
void FrmMain::chk3MonthLimit_Click() {
    filterChanged("chk3MonthLimit_Click", chk3MonthLimit_->isChecked() ? 1 : 0, kThreeMonthSetting);
}

void FrmMain::btnDate_Click() {
    guarded("btnDate_Click")([this] {
        const CalendarOpening opening = MonthSelectorOpen({btnDate_->text(), selectedDay_});
        selectedDay_ = opening.selectedDay;
        MonthView1_->setSelectedDate(opening.date);
        placeMonthView();
        MonthView1_->show();
        MonthView1_->raise();
        MonthView1_->setFocus();
    });
}

void FrmMain::cmdMoveMon_Click(int index) {
    guarded("cmdMoveMon_Click")([this, index] {
        const int step = index == 0 ? -1 : index == 1 ? 1 : 0;
        const MonthSelection next = MonthSelectorMove({btnDate_->text(), selectedDay_}, step);
        btnDate_->setText(next.monthText);
        selectedDay_ = next.selectedDay;
    });
}

void FrmMain::MonthView1_DateClick(const QDate& dateClicked) {
    hideMonthView();
    guarded("MonthView1_DateClick")([&] {
        const MonthSelection picked = MonthSelectorPick(dateClicked);
        selectedDay_ = picked.selectedDay;
        btnDate_->setText(picked.monthText);
    });
}

void FrmMain::hideMonthView() { MonthView1_->hide(); }

// The calendar drops down centred under the month button (which the layout may have moved),
// above everything else and inside the window.
void FrmMain::placeMonthView() {
    centralWidget()->layout()->activate();
    pnlTop1_->layout()->activate();
    const QPoint below = btnDate_->mapTo(centralWidget(), QPoint(0, btnDate_->height()));
    const int left =
        below.x() - (MonthView1_->width() - btnDate_->width()) / 2 + platform::TwipsToPixelsX(370);
    const int maxLeft = std::max(0, centralWidget()->width() - MonthView1_->width());
    MonthView1_->move(std::clamp(left, 0, maxLeft), below.y() + platform::TwipsToPixelsY(30));
    MonthView1_->raise();
}

void FrmMain::bntHelpmark_Click() {
    guarded("bntHelpmark_Click")([] { forms::MsgInfo(CallScriptText(), QString()); });
}

void FrmMain::cmdBreakdown_Click() {
    guarded("cmdBreakdown_Click")([this] {
        // One window, over the grid itself: it follows every query and edit while it is open.
        if (!breakdown_) {
            FrmStopReasonBreakdown::Inputs inputs;
            inputs.runLong = [this](QWidget* alsoHeld, const auto& work) { holdForLongWork(alsoHeld, work, false); };
            inputs.source = options_.source;
            inputs.filters = [this] { return currentFilter(); };
            breakdown_ = new FrmStopReasonBreakdown(StopListRows(*spMain_->spreadModel()), std::move(inputs), this);
            breakdown_->setAttribute(Qt::WA_DeleteOnClose);
        }
        breakdown_->show();
        breakdown_->raise();
        breakdown_->activateWindow();
    });
}

int NextUnhandledRow(const StopListRows& rows, int current) {
    const int count = rows.count();
    if (count < 1)
        return -1;
    const int start = std::clamp(current + 1, 0, count);
    for (int step = 1; step <= count; ++step) {
        const int row = (start + step - 1) % count;
        if (rows.hidden(row) || !rows.listed(row))
            continue;
        if (util::Trim(rows.reason(row)).isEmpty())
            return row;
    }
    return -1;
}

void FrmMain::cmdNextUnhandled_Click() {
    guarded("cmdNextUnhandled_Click")([this] {
        const int row = NextUnhandledRow(StopListRows(*spMain_->spreadModel()), spMain_->activeRow() - 1) + 1;
        if (row == 0) {
            forms::ShowFloatMsg(QStringLiteral("처리안된 건이 없습니다."), 1000, 0);
            return;
        }
        const int col = spMain_->activeCol() >= 1 ? spMain_->activeCol() : kColAppName;
        spMain_->setActiveCell(col, row);
        spMain_->scrollTo(spMain_->model()->index(row - 1, col - 1));
        spMain_->setFocus();
    });
}

void FrmMain::spMain_Click(int col, int row) {
    guarded("spMain_Click")([&] {
        if (row < 1)
            return;
        if (!StopListRows(*spMain_->spreadModel()).text(row - 1, kColUserId).isEmpty() && col == kColStopExcept)
            UpdateStopInfo(source(), *spMain_, col, row);
    });
}

void FrmMain::spMain_DblClick(int col, int row) {
    guarded("spMain_DblClick")([&] {
        if (row < 1)
            return;
        if (!StopListRows(*spMain_->spreadModel()).text(row - 1, kColUserId).isEmpty() &&
            (col == kColStopName || col == kColStopReason))
            UpdateStopInfo(source(), *spMain_, col, row);
    });
}

// A width that can't be saved (a read-only program folder) is reported once per drag; the grid
// keeps the new width.
void FrmMain::spMain_ColWidthChange(int col1, int col2) {
    guarded("spMain_ColWidthChange")([&] {
        for (int c = col1; c <= col2; ++c)
            forms::SaveSpreadColWidth(this, spMain_, c);
    });
}

void FrmMain::spMain_KeyDown(int keyCode, int shift) {
    guarded("spMain_KeyDown")([&] { grid::SpreadKeyDownShortcut(*spMain_, keyCode, shift); });
}

void FrmMain::updateClock() {
    const QDateTime now = platform::Now();
    panelDate_->setText(now.date().toString(QStringLiteral("yyyy-MM-dd")));
    panelTime_->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
}

}  // namespace stopstatus
