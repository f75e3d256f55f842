// The busy service on real widgets: what a window held by long work or a wait takes and drops,
// the progress bar, the one loop that keeps painting, and its rule of one thing at a time.
#include "platform/AppError.h"
#include "platform/ServerWait.h"
#include "platform/ui/Busy.h"
#include "platform/ui/WaitNotice.h"

#include "support/QtTestPrinters.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <chrono>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

using platform::Busy;
using platform::WaitNotice;

namespace {

// A main window with a button, a status bar and the notice's panel in it, and another window
// (a message box the work shows, say).
struct Windows {
    Windows() {
        window.setStatusBar(statusBar);
        window.setCentralWidget(button);
        statusBar->addPermanentWidget(notice.panel());
        notice.panel()->hide();
        window.show();
        other.show();
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        QObject::connect(&other, &QPushButton::clicked, [this] { ++otherClicks; });
    }
    QMainWindow window;
    QStatusBar* statusBar = new QStatusBar;
    QPushButton* button = new QPushButton(QStringLiteral("F5"));
    WaitNotice notice{&window};
    QPushButton other{QStringLiteral("message box")};
    int clicks = 0, otherClicks = 0;
};

// A timer of the UI thread that ticks every 10 ms and keeps the longest pause between two ticks.
struct Ticker {
    Ticker() {
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            longestGap = std::max(longestGap, now - last);
            last = now;
            ++ticks;
        });
        clock.start();
        tick.start(10);
    }
    void stop() {
        tick.stop();
        longestGap = std::max(longestGap, clock.elapsed() - last);
    }
    QTimer tick;
    QElapsedTimer clock;
    qint64 last = 0, longestGap = 0;
    int ticks = 0;
};

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(BusyHold, DropsInputToTheHeldWindowsShowsProgressAndLeavesNothingBehind) {
    Windows w;
    {
        Busy::Hold shortWork(w.window, w.statusBar, 60000);
        shortWork.progress(10, 100);
        EXPECT_EQ(shortWork.bar(), nullptr) << "short work shows no bar";
    }
    {
        Busy::Hold work(w.window, w.statusBar, 0);
        QTest::mouseClick(w.button, Qt::LeftButton);
        QTest::keyClick(w.button, Qt::Key_Space);
        w.window.close();
        EXPECT_EQ(w.clicks, 0);
        EXPECT_TRUE(w.window.isVisible());
        QTest::mouseClick(&w.other, Qt::LeftButton);
        EXPECT_EQ(w.otherClicks, 1) << "a window the work doesn't hold takes its input";

        work.progress(250, 1000);
        ASSERT_NE(work.bar(), nullptr);
        EXPECT_TRUE(work.bar()->isVisible());
        EXPECT_EQ(work.bar()->maximum(), 1000);
        EXPECT_EQ(work.bar()->value(), 250);
        EXPECT_EQ(work.bar()->text(), QStringLiteral("250 / 1,000"));
        // Within 100 ms of the last change the bar keeps its text.
        sleepMs(30);
        work.progress(500, 1000);
        EXPECT_EQ(work.bar()->value(), 250);
        sleepMs(Busy::kBarEveryMs);
        work.progress(750, 1000);
        EXPECT_EQ(work.bar()->value(), 750);
    }
    {
        Busy::Hold rowsComing(w.window, w.statusBar, 0);
        rowsComing.progress(12500, 0);
        ASSERT_NE(rowsComing.bar(), nullptr);
        EXPECT_EQ(rowsComing.bar()->maximum(), 0) << "a busy bar while the count is not known";
        EXPECT_EQ(rowsComing.bar()->format(), QStringLiteral("12,500"));
    }
    {
        // A window the work reads for (the breakdown, the find dialog) is held too.
        Busy::Hold work(w.window, w.statusBar, 0);
        work.holdToo(w.other);
        QTest::mouseClick(&w.other, Qt::LeftButton);
        EXPECT_EQ(w.otherClicks, 1);
    }
    EXPECT_TRUE(w.statusBar->findChildren<QProgressBar*>().isEmpty());
    QTest::mouseClick(w.button, Qt::LeftButton);
    EXPECT_EQ(w.clicks, 1);
    QTest::mouseClick(&w.other, Qt::LeftButton);
    EXPECT_EQ(w.otherClicks, 2);
}

// F5's shape: long work holds the window and waits on a server inside. The window keeps
// painting, its buttons take nothing, but the notice's own "취소" does: it ends the wait at once.
TEST(BusyWait, TheNoticesCancelWorksInsideLongWorkWhileTheWindowPaintsAndTakesNothingElse) {
    Windows w;
    Busy::Hold held(w.window, w.statusBar);
    Ticker ticker;
    qint64 cancelledAt = -1;
    QTimer user;
    user.setSingleShot(true);
    QObject::connect(&user, &QTimer::timeout, [&] {
        QTest::mouseClick(w.button, Qt::LeftButton);
        ASSERT_TRUE(w.notice.panel()->isVisible());
        EXPECT_EQ(w.notice.label()->text(), WaitNotice::WaitingText(QStringLiteral("10.0.0.1")));
        cancelledAt = ticker.clock.elapsed();
        QTest::mouseClick(w.notice.cancelButton(), Qt::LeftButton);
    });
    user.start(WaitNotice::kShowAfterMs + 200);
    bool sawCancel = false;
    platform::RunServerWait({.server = QStringLiteral("10.0.0.1"), .cancellable = true, .uiStep = {}}, [&] {
        QElapsedTimer limit;
        limit.start();
        while (!platform::WaitCancelled() && limit.elapsed() < 5000)
            sleepMs(5);
        sawCancel = platform::WaitCancelled();
    });
    const qint64 returned = ticker.clock.elapsed();
    ticker.stop();
    ASSERT_GE(cancelledAt, 0) << "the wait ended by itself";
    EXPECT_TRUE(sawCancel);
    EXPECT_LT(returned - cancelledAt, 500) << "the cancel took effect late";
    EXPECT_EQ(w.clicks, 0);
    EXPECT_LT(ticker.longestGap, 250) << "the window stood still";
    EXPECT_EQ(w.notice.label()->text(), WaitNotice::CancelledText(QStringLiteral("10.0.0.1")));
}

// A refresh the user did not ask for holds the window for its wait like any other, but keeps what
// the user types then and delivers it after, in order; Escape does not cancel it.
TEST(BusyWait, InputDuringBackgroundWorkReachesTheWindowAfterItAndEscapeLeavesItAlone) {
    Windows w;
    QTimer user;
    user.setSingleShot(true);
    QObject::connect(&user, &QTimer::timeout, [&] {
        QTest::keyClick(w.button, Qt::Key_Space);
        QTest::keyClick(w.button, Qt::Key_Escape);
        QTest::keyClick(w.button, Qt::Key_Space);
    });
    user.start(50);
    bool sawCancel = false;
    int clicksDuring = -1;
    {
        const Busy::Background background;
        platform::RunServerWait({.server = QStringLiteral("10.0.0.1"), .cancellable = true, .uiStep = {}}, [&] {
            QElapsedTimer limit;
            limit.start();
            while (!platform::WaitCancelled() && limit.elapsed() < 400)
                sleepMs(5);
            sawCancel = platform::WaitCancelled();
        });
        clicksDuring = w.clicks;
    }
    EXPECT_FALSE(sawCancel) << "Escape cancelled work the user did not start";
    EXPECT_EQ(clicksDuring, 0) << "input reached the window during the wait";
    QCoreApplication::processEvents();
    EXPECT_EQ(w.clicks, 2) << "the keys typed during the wait were lost";
}

// The long steps on the UI thread: slices in the service's loop, the window painting between two,
// an error of a slice reaching the caller.
TEST(BusyRun, SlicesRunInTheLoopWhileTheWindowPaintsAndAnErrorReachesTheCaller) {
    Windows w;
    Ticker ticker;
    Busy::Hold held(w.window, w.statusBar);
    int slices = 0;
    platform::busy().run([&] {
        sleepMs(5);
        return ++slices < 120;
    });
    ticker.stop();
    EXPECT_EQ(slices, 120);
    EXPECT_GE(ticker.ticks, 20) << "the timer stood still";
    EXPECT_LT(ticker.longestGap, 250) << "the window stood still";

    int ran = 0;
    EXPECT_THROW(platform::busy().run([&]() -> bool {
        if (++ran == 3)
            throw platform::AppError(platform::kErrOverflow);
        return true;
    }),
                 platform::AppError);
    EXPECT_EQ(ran, 3) << "a slice ran after the error";
    EXPECT_FALSE(platform::busy().looping());
}

// A wait or a long step started from the UI thread while the loop runs for another (a timer's
// handler) is refused before its work runs; the one in progress goes on to its end. The work's own
// waits run inside it.
TEST(BusyRule, AWaitOrLongStepStartedWhileTheLoopRunsIsRefusedAndTheFirstGoesOn) {
    Windows w;
    enum Kind { Wait, Run };
    const auto start = [](Kind kind, const std::function<void()>& work) {
        if (kind == Wait) {
            platform::RunServerWait({.server = QStringLiteral("10.0.0.1"), .cancellable = true, .uiStep = {}},
                                    work);
        } else {
            bool once = true;
            platform::busy().run([&] {
                if (std::exchange(once, false))
                    work();
                return false;
            });
        }
    };
    for (const Kind first : {Wait, Run}) {
        for (const Kind second : {Wait, Run}) {
            SCOPED_TRACE(testing::Message() << "first " << (first == Wait ? "a wait" : "a long step")
                                            << ", second " << (second == Wait ? "a wait" : "a long step"));
            std::optional<platform::AppError> refusal;
            bool secondRan = false;
            QTimer timer;
            timer.setSingleShot(true);
            QObject::connect(&timer, &QTimer::timeout, [&] {
                try {
                    start(second, [&] { secondRan = true; });
                } catch (const platform::AppError& e) {
                    refusal = e;
                }
            });
            timer.start(50);
            bool firstDone = false, innerRan = false;
            if (first == Wait) {
                start(Wait, [&] {
                    sleepMs(300);
                    platform::RunServerWait({}, [&] { innerRan = true; });
                    firstDone = true;
                });
            } else {
                QElapsedTimer clock;
                clock.start();
                platform::busy().run([&] { return clock.elapsed() < 300; });
                firstDone = innerRan = true;
            }
            ASSERT_TRUE(refusal.has_value()) << "the second was not refused";
            EXPECT_EQ(refusal->number(), platform::kErrInvalidCall);
            EXPECT_FALSE(secondRan);
            EXPECT_TRUE(firstDone);
            EXPECT_TRUE(innerRan);
            EXPECT_FALSE(platform::ServerWaitRunning());
            EXPECT_FALSE(platform::busy().looping());
        }
    }
}

// What a timer asks for while long work runs waits for its end; an owner's newer request makes
// the older one stale (never run), and a request whose owner is gone is dropped. Nothing held or
// running: it runs at once.
TEST(BusyRule, WorkAskedForDuringLongWorkRunsAfterItTheStaleRequestsDropped) {
    Windows w;
    QObject breakdown, trend;
    auto gone = std::make_unique<QObject>();
    QStringList ran;
    bool ranWhileBusy = false;
    auto ask = [&](QObject* owner, const QString& name) {
        platform::busy().whenIdle(owner, [&, name] {
            ranWhileBusy = ranWhileBusy || platform::busy().looping();
            ran << name;
        });
    };
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ask(&breakdown, QStringLiteral("list as it was"));
        ask(&trend, QStringLiteral("trend"));
        ask(gone.get(), QStringLiteral("closed window"));
        ask(&breakdown, QStringLiteral("list as it is"));
        gone.reset();
    });
    {
        Busy::Hold held(w.window, w.statusBar);
        timer.start(20);
        QElapsedTimer clock;
        clock.start();
        platform::busy().run([&] { return clock.elapsed() < 200; });
        EXPECT_TRUE(ran.isEmpty()) << "ran while the window was held";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() >= 2; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("trend"), QStringLiteral("list as it is")}));
    EXPECT_FALSE(ranWhileBusy);

    ran.clear();
    ask(&breakdown, QStringLiteral("at once"));
    EXPECT_EQ(ran, QStringList{QStringLiteral("at once")});
}

}  // namespace
