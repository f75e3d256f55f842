// Waits on a server (a statement, a connect, an HTTP request) without freezing the window that
// waits. While a waiter is installed (the program's busy service, platform/ui/Busy.h, once a
// window has a place for its notice) and the UI thread starts a wait, the work runs on a worker
// thread and the waiter keeps the UI thread's events going (painting, timers) in its one loop;
// the waiting windows take no other input meanwhile. Without a waiter (no window, the tests of
// the lower layers, a wait started on a worker) the work runs inline, exactly as before.
//
// The work's message boxes (platform::ui()) are shown on the UI thread while the worker waits for
// the answer. The user may cancel a cancellable wait: the work sees WaitCancelled() and ends as it
// can (the database and HTTP layers abandon their read at once). The worker always runs to its end
// before RunServerWait returns, so one connection is never used by two threads at a time.
#pragma once

#include <QString>
#include <functional>

namespace platform {

// Seconds one attempt of a statement (or a connect) may wait in all: the per-user setting
// ServerWaitTime (section Config of the program's settings), 60 when absent or not a positive
// whole number. Read each time, never written.
int ServerWaitSeconds();

struct WaitRequest {
    QString server;           // the address waited on, as the notice names it
    bool cancellable = true;  // a read can be abandoned; a change already sent can't
    // Called on the UI thread over and over while the work runs, and after it ends until it says
    // it has nothing more to do (for work whose results the UI takes in pieces); keep each call
    // short: the window paints between two calls.
    std::function<bool()> uiStep;  // true while it has more to do
};

// The UI side of one wait as RunServerWait hands it to the waiter.
class WaitTurns {
public:
    enum Turn {
        Over,  // the work has ended and the UI has taken all it handed over
        More,  // the step has more to take: call again as soon as the window has painted
        Idle,  // nothing to take yet: call again in a few milliseconds
    };
    virtual ~WaitTurns() = default;
    // Calls the request's step once (when it has one). An error of the step stops the work and
    // reaches the caller of RunServerWait once the work has ended.
    virtual Turn turn() = 0;
    // Asks the work to give up (nothing for a wait that can't be cancelled). Safe on the UI thread.
    virtual void cancel() = 0;
    // Whether the user's cancel ended the wait.
    virtual bool cancelled() const = 0;
    virtual bool cancellable() const = 0;
};

// The UI side of waits: keeps the UI thread's events going, calls turns.turn() between them until
// it says Over (and only then returns), and shows the user that the program waits. The work
// starts on its worker at the first turn: a waiter that can't take the wait (one runs already)
// raises before it, and the work never runs.
class Waiter {
public:
    virtual ~Waiter() = default;
    virtual void serve(const WaitRequest& request, WaitTurns& turns) = 0;
};

void InstallWaiter(Waiter* waiter);  // the last one installed serves
void RemoveWaiter(Waiter* waiter);

// How a wait ended for its caller.
enum class WaitOutcome {
    Done,       // the work ran to its end (a failure it met is its own to report)
    Cancelled,  // the user gave up waiting: the work abandoned what it was doing
};

// Runs work as described above and says how the wait ended (an inline wait is never cancelled);
// an error the work raises reaches the caller on the calling thread.
WaitOutcome RunServerWait(const WaitRequest& request, const std::function<void()>& work);

// On the thread running a wait's work: whether the user cancelled it. False outside a wait.
bool WaitCancelled();
// Whether the calling thread runs a wait's work right now (inline waits included).
bool InsideServerWait();
// Whether the calling thread is a wait's worker (the work runs beside a waiting UI thread, which
// takes what it hands over in steps); false for inline waits and outside a wait.
bool OnServerWaitWorker();
// Asks the wait running now to give up, as its cancel button does (a test's or the window's close).
void CancelServerWait();
// Whether a wait is running on a worker thread now.
bool ServerWaitRunning();

// Runs fn on the UI thread and returns when it has run: directly on the UI thread, through the
// UI thread's event queue from a worker (which the waiting loop serves).
void RunOnUiThread(const std::function<void()>& fn);

}  // namespace platform
