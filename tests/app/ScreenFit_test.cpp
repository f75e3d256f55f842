// Every window opens wholly inside the work area of its screen (the screen less its taskbar).
// Run as it is, on the test platform's screen; run by tests/support/on_screen.py, on a screen of
// a given size and scaling with a taskbar (1,366 x 768 at 100 %, 1,920 x 1,080 at 150 %), whose
// work area the run checks it really got, and with pictures of the main window and the
// breakdown in the test output.
#include "DemoWindows.h"

#include "app/frmLogin.h"
#include "forms/modFormIni.h"
#include "grid/FrmFindInSpread.h"
#include "grid/SpreadGrid.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/ProfileFile.h"
#include "platform/UiService.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WaitNotice.h"
#include "stopstatus/CallScript.h"
#include "support/FileBytes.h"
#include "support/QtTestPrinters.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using stopstatus::FrmMain;

namespace {

const QString kApp = QStringLiteral("ScreenFitTest");

QRect workAreaOf(const QWidget& w) {
    const QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

// The frame wholly inside the work area.
::testing::AssertionResult inWorkArea(const QWidget& w) {
    const QRect area = workAreaOf(w);
    const QRect frame = w.frameGeometry();
    if (area.contains(frame))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << w.objectName().toStdString() << " " << frame << " sticks out of the work area " << area;
}

// The control wholly inside its window (not cut off by the window's edge).
::testing::AssertionResult inWindow(const QWidget& control) {
    const QWidget* window = control.window();
    const QRect at(control.mapTo(window, QPoint(0, 0)), control.size());
    if (control.isVisibleTo(window) && window->rect().contains(at))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << control.objectName().toStdString() << " " << at << " outside " << window->rect();
}

// The pictures go to the folder the screen run names.
void picture(QWidget& w, const char* name) {
    const QString folder = qEnvironmentVariable("VELTORIN_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"))));
}

// Runs check on the modal window that `open` shows, then closes it.
void onModal(const std::function<void()>& open, const std::function<void(QWidget&)>& check) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seen = true;
        check(*modal);
        modal->close();
    });
    open();
    EXPECT_TRUE(seen) << "no modal window showed";
}

class ScreenFit : public ::testing::Test {
protected:
    void SetUp() override {
        // Windows' minimal test platform has a screen smaller than any window's least size.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        if (area.width() < 640 || area.height() < 480)
            GTEST_SKIP() << "the test platform's screen (" << area << ") is smaller than any staff screen";
        platform::SetNowSource([] { return QDateTime(QDate(2024, 3, 1), QTime(9, 30)); });
    }
    void TearDown() override { platform::SetNowSource({}); }

    support::TempProgramFolder program;
};

}  // namespace

// The screen run gets the screen it asked for: its size in Qt's pixels and a taskbar.
TEST_F(ScreenFit, TheScreenHasTheSizeAndTaskbarAsked) {
    const QString asked = qEnvironmentVariable("VELTORIN_SCREEN");  // "1366x768@1.5"
    if (asked.isEmpty())
        GTEST_SKIP() << "on the test platform's own screen (no screen asked)";
    const QStringList parts = asked.split(QLatin1Char('@'));
    const QStringList size = parts[0].split(QLatin1Char('x'));
    const double scaling = parts[1].toDouble();
    const QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_EQ(screen->geometry().width(), int(size[0].toInt() / scaling));
    EXPECT_EQ(screen->geometry().height(), int(size[1].toInt() / scaling));
    EXPECT_LT(screen->availableGeometry().height(), screen->geometry().height()) << "no taskbar";
    EXPECT_TRUE(screen->geometry().contains(screen->availableGeometry()));
}

TEST_F(ScreenFit, TheMainWindowAndItsBreakdownOpenInsideTheWorkArea) {
    auto w = app_test::OpenMain(app_test::DemoSource(), kApp);
    EXPECT_TRUE(inWorkArea(*w));
    const QSize design(platform::TwipsToPixelsX(15300), platform::TwipsToPixelsY(10620));
    const QRect area = workAreaOf(*w);
    const QMargins frame(w->geometry().left() - w->frameGeometry().left(),
                         w->geometry().top() - w->frameGeometry().top(),
                         w->frameGeometry().right() - w->geometry().right(),
                         w->frameGeometry().bottom() - w->geometry().bottom());
    if (area.contains(QRect(area.topLeft(), design.grownBy(frame))))
        EXPECT_EQ(w->size(), design) << "the designed size fits, and is kept";
    else
        EXPECT_LT(w->height(), design.height());
    // The status bar, with the count and the fee, is in view.
    ASSERT_TRUE(inWindow(*w->findChild<QWidget*>("stopcnt")));

    w->cmdQuery_Click();
    picture(*w, "main-after-F5");

    w->cmdBreakdown_Click();
    stopstatus::FrmStopReasonBreakdown* b = w->breakdown();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(inWorkArea(*b));
    for (QPushButton* button : b->findChildren<QPushButton*>())
        EXPECT_TRUE(inWindow(*button)) << button->text().toStdString();
    picture(*b, "breakdown");
    b->showTrend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->trend().has_value(); }, 5000));
    EXPECT_TRUE(inWorkArea(*b));
    picture(*b, "trend");
}

// A window saved on a larger monitor comes back wholly inside this screen's work area; the file
// is not written as long as the user doesn't move or resize the window.
TEST_F(ScreenFit, AMainWindowSavedOnALargerScreenIsBroughtInsideAndNotWrittenBack) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QString ini = program.path(QStringLiteral("FormIni/FrmMain.ini"));
    QDir().mkpath(program.path(QStringLiteral("FormIni")));
    // Right of and below the middle of a monitor twice this one's size, and larger than this one.
    const QRect saved(screen.width(), screen.height() / 2, screen.width() + 300, screen.height() + 200);
    const auto twips = [](double v) { return QString::number(v, 'f', 0); };
    platform::WritePrivateProfileString(QStringLiteral("FormPosition"), QStringLiteral("WindowState"),
                                        QStringLiteral("0"), ini);
    platform::WritePrivateProfileString(QStringLiteral("FormPosition"), QStringLiteral("Left"),
                                        twips(platform::PixelsToTwipsX(saved.x())), ini);
    platform::WritePrivateProfileString(QStringLiteral("FormPosition"), QStringLiteral("Top"),
                                        twips(platform::PixelsToTwipsY(saved.y())), ini);
    platform::WritePrivateProfileString(QStringLiteral("FormPosition"), QStringLiteral("Width"),
                                        twips(platform::PixelsToTwipsX(saved.width())), ini);
    platform::WritePrivateProfileString(QStringLiteral("FormPosition"), QStringLiteral("Height"),
                                        twips(platform::PixelsToTwipsY(saved.height())), ini);
    const QByteArray before = support::ReadFileBytes(ini);

    auto w = app_test::OpenMain(app_test::DemoSource(), kApp);
    EXPECT_TRUE(inWorkArea(*w));
    EXPECT_LT(w->width(), saved.width());
    EXPECT_LT(w->height(), saved.height());
    EXPECT_TRUE(inWindow(*w->findChild<QWidget*>("stopcnt")));
    w->close();
    EXPECT_EQ(support::ReadFileBytes(ini), before) << "written back without a move";
}

TEST_F(ScreenFit, TheLoginFindMessageAndInputBoxesAndTheWaitNoticeOpenInsideTheWorkArea) {
    {
        app::frmLogin login;
        login.show();  // its first activation (a server check) waits for the event loop: not run here
        EXPECT_TRUE(inWorkArea(login));
    }

    auto w = app_test::OpenMain(app_test::DemoSource(), kApp);
    w->cmdQuery_Click();
    auto* grid = w->findChild<grid::SpreadGrid*>("spMain");
    // A find dialog opened over a window near the bottom right corner of the work area.
    w->move(workAreaOf(*w).bottomRight() - QPoint(w->width() / 3, w->height() / 3));
    {
        grid::FrmFindInSpread find(w.get());
        find.SetFormInit(grid, -1, -1);
        find.show();
        EXPECT_TRUE(inWorkArea(find));
    }

    // The longest message the program shows (the call script), and an input box.
    onModal([] { platform::ui().msgBox(stopstatus::CallScriptText(), platform::kOkOnly, QString()); },
            [](QWidget& box) { EXPECT_TRUE(inWorkArea(box)); });
    onModal(
        [] { platform::ui().inputBox(QStringLiteral("중지사유를 입력하세요."), QString(), QString(), {}); },
        [](QWidget& box) { EXPECT_TRUE(inWorkArea(box)); });

    // The wait notice of the start-up, in a window of its own, placed past the corner.
    platform::WaitNotice notice(nullptr);
    QWidget* panel = notice.panel();
    panel->adjustSize();
    panel->move(workAreaOf(*w).bottomRight());
    panel->show();
    EXPECT_TRUE(inWorkArea(*panel));
    panel->hide();
}
