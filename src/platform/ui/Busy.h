// The program's busy service: the one place that keeps windows alive while the program works for
// them, whether it waits on a server (platform/ServerWait.h, which it serves as the Waiter) or
// works on the UI thread for a while (F5's fill, a sort, the breakdown's reading, the export).
// It owns
//  - the one application-wide input filter: the windows held take no keys, clicks, wheel or
//    closing, except the notice's own controls (a message box the work shows takes its own input);
//  - the notice of a wait with its "취소" (WaitNotice: where each window puts it);
//  - the progress bar of long work in the holding window's status bar;
//  - the one event loop that runs while the program works: it paints, fires timers and calls the
//    work's steps in between.
//
// One instance per application, installed by the program's main (and the widget tests' main)
// once the QApplication exists, and reached through platform::busy() as the UI service is
// through platform::ui().
//
// One thing at a time: the loop runs for one wait or one long step at a time. A wait or a long
// step started from the UI thread while the loop runs (by a timer the loop fires) is refused: it
// raises platform::AppError 5 and its work never runs. A wait started by the work itself on its
// worker (a reconnect inside a statement) is part of that wait and runs there inline. What a timer
// or a change of data starts (a window following its list) asks whenIdle() instead: it runs at
// once when nothing is held or running, else once the work in progress has ended; a newer request
// of the same owner makes an older one still waiting stale, and it is dropped.
#pragma once

#include "platform/ServerWait.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QProgressBar;
class QStatusBar;
class QWidget;

namespace platform {

class WaitNotice;

class Busy : public QObject, public Waiter {
    Q_OBJECT
public:
    static constexpr int kShowAfterMs = 500;        // the notice and the progress bar
    static constexpr int kCancelledShownMs = 3000;  // "…취소했습니다." stays this long
    static constexpr qint64 kBarEveryMs = 100;      // the bar's text changes at most this often

    Busy();
    ~Busy() override;
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

    // Long work for a window, for as long as it lives: the window takes no input (nor the ones
    // added with holdToo), and once the work has lasted showAfterMs a progress bar in statusBar
    // (when given) shows how far it is. Holds nest; the innermost one's bar shows.
    class Hold {
    public:
        explicit Hold(QWidget& window, QStatusBar* statusBar = nullptr, int showAfterMs = kShowAfterMs);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        // Input to another window (one the work reads for, or writes to) is dropped too.
        void holdToo(QWidget& other);
        // How far the work is: `done` of `total` (total 0: not known, e.g. rows still coming).
        void progress(long done, long total);
        QProgressBar* bar() const;  // once shown (for tests)

    private:
        friend class Busy;
        bool holds(const QWidget* window) const;
        void showProgress(long done, long total);

        Busy& busy_;
        std::vector<QPointer<QWidget>> windows_;
        QPointer<QStatusBar> statusBar_;
        const int showAfterMs_;
        QElapsedTimer clock_;
        qint64 lastStep_ = -1;
        qint64 lastBar_ = -1;
        QPointer<QProgressBar> bar_;
    };

    // Marks work the user did not ask for (a refresh that a timer started): input that reaches a
    // window while one of its waits runs is kept and delivered after the work, in order, where
    // the user's own waits drop it; Escape does not cancel it. Closing a window still does.
    class Background {
    public:
        Background();
        ~Background();
        Background(const Background&) = delete;
        Background& operator=(const Background&) = delete;

    private:
        Busy& busy_;
    };

    // Whether the loop runs now (a wait or a long step in progress).
    bool looping() const { return looping_; }

    // Long work on the UI thread cut in slices: `slice` is called from the loop again and again,
    // the windows painting between two calls, until it returns false; run returns then. An error
    // it raises ends the work and reaches the caller. Keep a slice to about 20 ms.
    void run(const std::function<bool()>& slice);

    // Runs fn now when no hold or loop is in progress, else once they have ended (on a later turn
    // of the event loop), unless owner is gone by then or has asked again meanwhile (the newer
    // request replaces the older one).
    void whenIdle(QObject* owner, std::function<void()> fn);

    // Lets the loop take one turn from inside a long call that can't be cut in slices (the
    // export's writer): at most every 20 ms, nothing while the loop itself runs the call.
    void keepPainting();

    // --- Waiter ---
    void serve(const WaitRequest& request, WaitTurns& turns) override;

    // WaitNotice's registration: the last one made serves the waits.
    void addNotice(WaitNotice* notice);
    void removeNotice(WaitNotice* notice);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hold(Hold* h);
    void release(Hold* h);
    void filterInput(bool on);
    bool isNotice(const QWidget* widget) const;
    bool heldByWait(const QWidget* window) const;
    void cancelWait();
    void showNotice();
    // Runs the loop until turn says Over; onEarlyEnd when the application's end left it early.
    void runLoop(const std::function<WaitTurns::Turn()>& turn, const std::function<void()>& onEarlyEnd);

    void refuseWhileLooping(const QString& procedure) const;
    void idleNow();
    void idleLater();

    bool looping_ = false;
    int background_ = 0;  // Background objects alive
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> keptInput_;
    struct Pending {
        QPointer<QObject> owner;
        std::function<void()> fn;
    };
    std::vector<Pending> idle_;  // waiting for the work in progress to end
    bool filtering_ = false;
    std::vector<Hold*> holds_;
    QElapsedTimer sincePaint_;
    qint64 lastPaint_ = -1;

    // The wait in progress.
    WaitTurns* wait_ = nullptr;
    QString server_;
    std::vector<QPointer<QWidget>> waitHeld_;    // the windows open when the wait began
    std::vector<QPointer<QWidget>> closeAfter_;  // closed during the wait
    std::vector<QPointer<WaitNotice>> notices_;
    QPointer<WaitNotice> shown_;  // the notice of the wait in progress, or of the last cancel
    QTimer showTimer_;
    QTimer hideTimer_;
};

// The service installed (raises platform::AppError 91 when there is none).
Busy& busy();
// Installs the service (not owned; nullptr: none) and returns the one installed before.
Busy* setBusy(Busy* service);

}  // namespace platform
