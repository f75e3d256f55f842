// The wait on a server without a screen: where the work runs, how its boxes reach the UI thread,
// how a cancel and an error travel, and the ServerWaitTime setting.
#include "platform/AppError.h"
#include "platform/AppInfo.h"
#include "platform/ServerWait.h"
#include "platform/Settings.h"
#include "platform/UiService.h"

#include "support/LoopWaiter.h"
#include "support/ScriptedUi.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

using namespace platform;

namespace {

QThread* uiThread() { return QCoreApplication::instance()->thread(); }

TEST(ServerWait, WithoutAWaiterTheWorkRunsInline) {
    QThread* ranOn = nullptr;
    bool inside = false;
    RunServerWait({.server = QStringLiteral("db"), .cancellable = true, .uiStep = {}}, [&] {
        ranOn = QThread::currentThread();
        inside = InsideServerWait();
    });
    EXPECT_EQ(ranOn, uiThread());
    EXPECT_TRUE(inside);
    EXPECT_FALSE(InsideServerWait());
}

// The work runs on another thread while the UI thread's timers go on; its boxes are shown on the
// UI thread and their answers go back to it; a wait inside the work runs inline.
TEST(ServerWait, WithAWaiterTheWorkRunsOffTheUiThreadAndItsBoxesOnIt) {
    support::LoopWaiter waiter;
    support::ScriptedUi ui;
    ui.answerBox(kAnswerNo);
    QThread* boxShownOn = nullptr;
    ui.onBox = [&](const support::ShownBox&) { boxShownOn = QThread::currentThread(); };
    QThread* ranOn = nullptr;
    QThread* innerRanOn = nullptr;
    int answer = 0;
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    RunServerWait({.server = QStringLiteral("10.1.2.3"), .cancellable = true, .uiStep = {}}, [&] {
        ranOn = QThread::currentThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        answer = platform::ui().msgBox(QStringLiteral("계속할까요?"), kYesNo, QString());
        RunServerWait({}, [&] { innerRanOn = QThread::currentThread(); });
    });
    EXPECT_NE(ranOn, uiThread());
    EXPECT_EQ(innerRanOn, ranOn);
    EXPECT_EQ(boxShownOn, uiThread());
    EXPECT_EQ(answer, kAnswerNo);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_GE(ticks, 10) << "the UI thread's timer stood still";
    ASSERT_EQ(waiter.requests.size(), 1u);
    EXPECT_EQ(waiter.ended, 1);
    EXPECT_EQ(waiter.requests[0].server, QStringLiteral("10.1.2.3"));
    EXPECT_FALSE(waiter.cancelled);
}

// The user's cancel reaches the work and comes back to the caller as the wait's outcome.
TEST(ServerWait, ACancelReachesTheWorkOnlyWhenTheWaitIsCancellable) {
    for (const bool cancellable : {true, false}) {
        SCOPED_TRACE(cancellable ? "a read" : "a change");
        support::LoopWaiter waiter;
        waiter.cancelAfterMs = 100;
        bool sawCancel = false;
        QElapsedTimer clock;
        clock.start();
        const WaitOutcome outcome =
            RunServerWait({.server = QString(), .cancellable = cancellable, .uiStep = {}}, [&] {
                while (!WaitCancelled() && clock.elapsed() < 1000)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                sawCancel = WaitCancelled();
            });
        EXPECT_EQ(outcome, cancellable ? WaitOutcome::Cancelled : WaitOutcome::Done);
        EXPECT_EQ(sawCancel, cancellable);
        EXPECT_EQ(waiter.cancelled, cancellable);
        EXPECT_EQ(clock.elapsed() < 900, cancellable);
        EXPECT_FALSE(WaitCancelled()) << "outside the work";
    }
}

// What the work hands over is taken on the UI thread step by step, to the last piece; an error of
// the work or of a step reaches the caller, and a failing step stops the work.
TEST(ServerWait, StepsTakeTheWorksResultsOnTheUiThreadAndErrorsReachTheCaller) {
    support::LoopWaiter waiter;
    std::atomic<int> produced{0};
    int taken = 0;
    bool stepsOnUi = true;
    RunServerWait({.server = QString(),
                   .cancellable = true,
                   .uiStep =
                       [&] {
                           stepsOnUi = stepsOnUi && QThread::currentThread() == uiThread();
                           if (taken < produced)
                               ++taken;
                           return taken < produced;
                       }},
                  [&] {
                      for (int i = 0; i < 50; ++i)
                          ++produced;
                  });
    EXPECT_EQ(taken, 50);
    EXPECT_TRUE(stepsOnUi);

    EXPECT_THROW(RunServerWait({}, [] { throw AppError(kErrInvalidCall); }), AppError);
    bool workStopped = false;
    EXPECT_THROW(RunServerWait({.server = QString(),
                                .cancellable = false,
                                .uiStep = []() -> bool { throw AppError(kErrOverflow); }},
                               [&] {
                                   QElapsedTimer clock;
                                   clock.start();
                                   while (!WaitCancelled() && clock.elapsed() < 5000)
                                       std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                   workStopped = WaitCancelled();
                               }),
                 AppError);
    EXPECT_TRUE(workStopped);
}

TEST(ServerWaitTime, ReadWithItsDefaultWhenAbsentOrUnusableAndNeverWritten) {
    const QString app = AppInfo::title();
    const QString section = QStringLiteral("Config");
    const QString key = QStringLiteral("ServerWaitTime");
    DeleteSetting(app, section, key);
    EXPECT_EQ(ServerWaitSeconds(), 60);
    EXPECT_EQ(GetSetting(app, section, key, QStringLiteral("<absent>")), QStringLiteral("<absent>"));
    const struct {
        const char* stored;
        int seconds;
    } cases[] = {{"15", 15}, {" 5 ", 5}, {"0", 60}, {"-3", 60}, {"abc", 60}, {"2.5", 60}};
    for (const auto& c : cases) {
        SaveSetting(app, section, key, QString::fromLatin1(c.stored));
        EXPECT_EQ(ServerWaitSeconds(), c.seconds) << c.stored;
    }
    DeleteSetting(app, section, key);
}

}  // namespace
