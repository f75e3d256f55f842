#include "platform/ServerWait.h"

#include "platform/AppInfo.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

namespace {

constexpr int kDefaultWaitSeconds = 60;

struct WaitState {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    bool cancellable = true;
};

thread_local WaitState* t_work = nullptr;  // the wait whose work this thread runs
thread_local int t_inline = 0;             // inline waits running on this thread
std::vector<Waiter*> g_waiters;
WaitState* g_running = nullptr;  // the worker wait in progress (UI thread only)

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
        while (request.uiStep()) {}
}

// One wait on a worker: the work starts at the first turn and is joined when the wait is over.
class WorkerWait : public WaitTurns {
public:
    WorkerWait(const WaitRequest& request, const std::function<void()>& work)
        : request_(request), work_(work) {
        state_->cancellable = request.cancellable;
    }
    ~WorkerWait() override { join(); }

    Turn turn() override {
        if (!worker_)
            start();
        // Read before the step, so that a step after the work's end has seen all it handed over.
        const bool workDone = state_->done;
        bool more = false;
        if (request_.uiStep && !stepError_) {
            try {
                more = request_.uiStep();
            } catch (...) {
                // The UI can't take what comes: the work is stopped and the error goes on.
                stepError_ = std::current_exception();
                state_->cancelled = true;
            }
        }
        if (workDone && !more)
            return Over;
        return more ? More : Idle;
    }
    void cancel() override {
        if (state_->cancellable)
            state_->cancelled = true;
    }
    bool cancelled() const override { return state_->cancelled && !stepError_; }
    bool cancellable() const override { return state_->cancellable; }

    bool started() const { return worker_.has_value(); }
    // After the waiter has served the wait: the worker has ended (a waiter that left early, with
    // an error of its own, asks it to give up first), and the errors travel on, the step's first.
    void finish() {
        if (worker_ && !state_->done)
            cancel();
        join();
        if (stepError_)
            std::rethrow_exception(stepError_);
        if (workError_)
            std::rethrow_exception(workError_);
    }

private:
    void start() {
        g_running = state_.get();
        worker_.emplace([this, state = state_] {
            t_work = state.get();
            try {
                work_();
            } catch (...) {
                workError_ = std::current_exception();
            }
            t_work = nullptr;
            state->done = true;
        });
    }
    void join() {
        if (worker_ && worker_->joinable())
            worker_->join();
        if (g_running == state_.get())
            g_running = nullptr;
    }

    const WaitRequest& request_;
    const std::function<void()>& work_;
    std::shared_ptr<WaitState> state_ = std::make_shared<WaitState>();
    std::optional<std::thread> worker_;
    std::exception_ptr workError_, stepError_;
};

}  // namespace

int ServerWaitSeconds() {
    bool ok = false;
    const int seconds =
        GetSetting(AppInfo::title(), QStringLiteral("Config"), QStringLiteral("ServerWaitTime"))
            .trimmed()
            .toInt(&ok);
    return ok && seconds > 0 ? seconds : kDefaultWaitSeconds;
}

void InstallWaiter(Waiter* waiter) { g_waiters.push_back(waiter); }

void RemoveWaiter(Waiter* waiter) { std::erase(g_waiters, waiter); }

bool WaitCancelled() { return t_work && t_work->cancelled.load(); }

bool InsideServerWait() { return t_work != nullptr || t_inline > 0; }

bool OnServerWaitWorker() { return t_work != nullptr; }

bool ServerWaitRunning() { return g_running != nullptr; }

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

WaitOutcome RunServerWait(const WaitRequest& request, const std::function<void()>& work) {
    Waiter* waiter = g_waiters.empty() ? nullptr : g_waiters.back();
    if (!waiter || !onUiThread() || InsideServerWait()) {
        runInline(request, work);
        return WaitOutcome::Done;
    }
    WorkerWait wait(request, work);
    try {
        waiter->serve(request, wait);
    } catch (...) {
        wait.finish();  // a refused wait never started; a started one ends before the error goes on
        throw;
    }
    const bool cancelled = wait.started() && wait.cancelled();
    wait.finish();
    return cancelled ? WaitOutcome::Cancelled : WaitOutcome::Done;
}

}  // namespace platform
