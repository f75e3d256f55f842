// Waits on a server (a statement, a connect, an HTTP request) without freezing the window that
// waits. While a window has installed a waiter and the UI thread starts a wait, the work runs on a
// worker thread and the UI thread keeps its events going (painting, timers) in the waiter's loop;
// the waiting window takes no other input meanwhile. Without a waiter (no window, the tests of the
// lower layers, a wait started on a worker) the work runs inline, exactly as before.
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

// The UI side of a wait: a notice after half a second, a cancel button, input held off. Installed
// by the waiting window (platform/ui's WaitNotice); the last one installed serves.
class Waiter {
public:
    virtual ~Waiter() = default;
    // The wait begins; `cancel` (safe to call on the UI thread) asks the work to give up.
    virtual void begin(const WaitRequest& request, const std::function<void()>& cancel) = 0;
    // The wait ended (cancelled: the user asked for it).
    virtual void end(bool cancelled) = 0;
};

void InstallWaiter(Waiter* waiter);
void RemoveWaiter(Waiter* waiter);

// Runs work as described above; an error it raises reaches the caller on the calling thread.
void RunServerWait(const WaitRequest& request, const std::function<void()>& work);

// On the thread running a wait's work: whether the user cancelled it. False outside a wait.
bool WaitCancelled();
// Whether the calling thread runs a wait's work right now (inline waits included).
bool InsideServerWait();
// Asks the wait running now to give up, as its cancel button does (a test's or the window's close).
void CancelServerWait();
// Whether a wait is running on a worker thread now.
bool ServerWaitRunning();
// Whether the last wait the UI thread started was cancelled by the user: a caller whose lower
// layer only reports a failure (an empty answer) tells a cancel from a refusal with it, and then
// shows no failure message.
bool LastServerWaitCancelled();

// Runs fn on the UI thread and returns when it has run: directly on the UI thread, through the
// UI thread's event queue from a worker (which the waiting loop serves).
void RunOnUiThread(const std::function<void()>& fn);

}  // namespace platform
