// FrmMain: its construction, loading, size and position, closing, keys and clock. The controls are
// built in FrmMainControls.cpp, the list's handlers are in FrmMainList.cpp and the month
// selector's in FrmMainMonth.cpp.
#include "stopstatus/FrmMain.h"

#include "stopstatus/ClaimMarks.h"
#include "stopstatus/FilterSettings.h"
#include "stopstatus/FrmMainPrivate.h"
#include "stopstatus/MonthSelector.h"
#include "stopstatus/RowClaims.h"
#include "stopstatus/modStopList.h"

#include "BuiltIn.h"
#include "forms/modFormIni.h"
#include "grid/SpreadGrid.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WorkArea.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace stopstatus {

using namespace frm_main;

FrmMain::FrmMain(Options options, QWidget* parent) : QMainWindow(parent), options_(std::move(options)) {
    setObjectName(kForm);
    if (options_.appTitle.isEmpty())
        options_.appTitle = platform::AppInfo::title();
    buildControls();
    nameControlsForScreenReaders();
    wireEvents();
}

FrmMain::~FrmMain() {
    delete marks_;  // before the claims it keeps
    marks_ = nullptr;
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
    // The designed size where it fits; on a small screen, or at a large scaling, no more than the
    // work area, so that the status bar is not behind the taskbar.
    platform::FitWindowToWorkArea(this);

    placeMonthView();

    if (options_.openSession)
        options_.openSession(authServerHost_);
    if (options_.source) {
        claims_ = std::make_unique<RowClaims>(*options_.source);
        marks_ = new ClaimMarks(*this, *spMain_, *options_.source, *claims_);
    }

    const QDate today = platform::Now().date();
    const MonthSelection month = MonthSelectorStart(today);
    showMonth(month.monthText);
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
    if (marks_)
        marks_->stop();
    if (claims_)
        guarded("Form_Unload")([this] { claims_->release(); });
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

void FrmMain::cmdClose_Click() { close(); }

void FrmMain::updateClock() {
    const QDateTime now = platform::Now();
    panelDate_->setText(now.date().toString(QStringLiteral("yyyy-MM-dd")));
    panelTime_->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
}

}  // namespace stopstatus
