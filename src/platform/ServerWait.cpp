#include "platform/ServerWait.h"

#include "platform/AppInfo.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

namespace platform {

namespace {

constexpr int kDefaultWaitSeconds = 60;
constexpr int kIdleTickMs = 10;  // how soon the waiting loop sees the work end

struct WaitState {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    bool cancellable = true;
};

thread_local WaitState* t_work = nullptr;  // the wait whose work this thread runs
thread_local int t_inline = 0;             // inline waits running on this thread
std::vector<Waiter*> g_waiters;
WaitState* g_running = nullptr;            // the worker wait in progress (UI thread only)
bool g_lastCancelled = false;              // of the last wait started on the UI thread

bool onUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void runInline(const WaitRequest& request, const std::function<void()>& work) {
    ++t_inline;
    try {
        work();
    } catch (...) {
        --t_inline;
        throw;
    }
    --t_inline;
    if (request.uiStep && onUiThread())
        while (request.uiStep()) {
        }
}

}  // namespace

int ServerWaitSeconds() {
    bool ok = false;
    const int seconds = GetSetting(AppInfo::title(), QStringLiteral("Config"), QStringLiteral("ServerWaitTime"))
                            .trimmed()
                            .toInt(&ok);
    return ok && seconds > 0 ? seconds : kDefaultWaitSeconds;
}

void InstallWaiter(Waiter* waiter) { g_waiters.push_back(waiter); }

void RemoveWaiter(Waiter* waiter) { std::erase(g_waiters, waiter); }

bool WaitCancelled() { return t_work && t_work->cancelled.load(); }

bool InsideServerWait() { return t_work != nullptr || t_inline > 0; }

bool ServerWaitRunning() { return g_running != nullptr; }

bool LastServerWaitCancelled() { return g_lastCancelled; }

void CancelServerWait() {
    if (g_running && g_running->cancellable)
        g_running->cancelled = true;
}

void RunOnUiThread(const std::function<void()>& fn) {
    if (onUiThread() || !QCoreApplication::instance()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), fn, Qt::BlockingQueuedConnection);
}

void RunServerWait(const WaitRequest& request, const std::function<void()>& work) {
    Waiter* waiter = g_waiters.empty() ? nullptr : g_waiters.back();
    if (onUiThread() && !InsideServerWait() && !g_running)
        g_lastCancelled = false;
    if (!waiter || !onUiThread() || g_running || InsideServerWait()) {
        runInline(request, work);
        return;
    }

    auto state = std::make_shared<WaitState>();
    state->cancellable = request.cancellable;
    std::exception_ptr workError, stepError;
    std::thread worker([&work, &workError, state] {
        t_work = state.get();
        try {
            work();
        } catch (...) {
            workError = std::current_exception();
        }
        t_work = nullptr;
        state->done = true;
    });
    g_running = state.get();
    waiter->begin(request, [state] {
        if (state->cancellable)
            state->cancelled = true;
    });

    // The UI thread's events go on; the work's end (and the last of what it handed over) ends it.
    QEventLoop loop;
    QTimer tick;
    bool inStep = false;
    bool finished = false;
    auto onTick = [&] {
        if (inStep)  // a step that pumps events itself must not start another
            return;
        // Read before the step, so that a step after the work's end has seen all it handed over.
        const bool workDone = state->done;
        bool more = false;
        // Not due during the step: a step that pumps events (a progress report) would otherwise
        // find a tick of no delay always waiting and spin through its pumping.
        tick.stop();
        if (request.uiStep && !stepError) {
            inStep = true;
            try {
                more = request.uiStep();
            } catch (...) {
                // The UI can't take what comes: the work is stopped and the error goes on.
                stepError = std::current_exception();
                state->cancelled = true;
            }
            inStep = false;
        }
        if (workDone && !more) {
            finished = true;
            loop.quit();
            return;
        }
        tick.start(more ? 0 : kIdleTickMs);
    };
    QObject::connect(&tick, &QTimer::timeout, &loop, onTick);
    tick.start(0);
    while (!finished) {
        loop.exec();
        // Left early (the application is quitting): the work gives up, and the loop runs on
        // until it has, so that a box it shows meanwhile still gets its answer.
        if (!finished && state->cancellable)
            state->cancelled = true;
    }
    worker.join();
    g_running = nullptr;
    const bool cancelled = state->cancelled && !stepError;
    g_lastCancelled = cancelled;
    waiter->end(cancelled);
    if (stepError)
        std::rethrow_exception(stepError);
    if (workError)
        std::rethrow_exception(workError);
}

}  // namespace platform
