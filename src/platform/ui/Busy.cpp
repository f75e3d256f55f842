#include "platform/ui/Busy.h"

#include "platform/AppError.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/WaitNotice.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <exception>
#include <utility>

namespace platform {

namespace {

Busy* g_busy = nullptr;

// How soon the loop sees a wait's work end when it has nothing to take meanwhile.
constexpr int kIdleTickMs = 10;
// Between two turns of the loop inside a long call: a step of work may overrun it by a slice
// (about 20 ms) and the window should never be away for more than a tenth of a second.
constexpr qint64 kPaintEveryMs = 20;

bool contains(const std::vector<QPointer<QWidget>>& windows, const QWidget* window) {
    return std::any_of(windows.begin(), windows.end(),
                       [window](const QPointer<QWidget>& w) { return w == window; });
}

}  // namespace

Busy& busy() {
    if (!g_busy)
        throw AppError(kErrObjectNotSet, QStringLiteral("busy"));
    return *g_busy;
}

Busy* setBusy(Busy* service) { return std::exchange(g_busy, service); }

// --- Holds ---

Busy::Background::Background() : busy_(busy()) { ++busy_.background_; }

Busy::Background::~Background() {
    if (--busy_.background_ > 0)
        return;
    // Posted, so that each reaches its receiver as if it came now, through this filter again.
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> kept;
    kept.swap(busy_.keptInput_);
    for (auto& [receiver, event] : kept)
        if (receiver)
            QCoreApplication::postEvent(receiver, event.release());
}

Busy::Hold::Hold(QWidget& window, QStatusBar* statusBar, int showAfterMs)
    : busy_(busy()), statusBar_(statusBar), showAfterMs_(showAfterMs) {
    windows_.emplace_back(window.window());
    clock_.start();
    busy_.hold(this);
}

Busy::Hold::~Hold() {
    busy_.release(this);
    if (bar_) {
        if (statusBar_)
            statusBar_->removeWidget(bar_);
        delete bar_;
    }
}

void Busy::Hold::holdToo(QWidget& other) { windows_.emplace_back(other.window()); }

bool Busy::Hold::holds(const QWidget* window) const { return contains(windows_, window); }

QProgressBar* Busy::Hold::bar() const { return bar_; }

void Busy::Hold::progress(long done, long total) {
    const qint64 now = clock_.elapsed();
    if (lastStep_ >= 0 && now - lastStep_ < kPaintEveryMs)
        return;
    lastStep_ = now;
    // A progress bar repaints itself on every change: its text changes at most every 100 ms.
    if (statusBar_ && now >= showAfterMs_ && (!bar_ || now - lastBar_ >= kBarEveryMs)) {
        lastBar_ = now;
        showProgress(done, total);
    }
}

void Busy::Hold::showProgress(long done, long total) {
    if (!bar_) {
        bar_ = new QProgressBar(statusBar_);
        bar_->setObjectName(QStringLiteral("LongWorkProgress"));
        bar_->setMaximumWidth(240);
        bar_->setTextVisible(true);
        statusBar_->addPermanentWidget(bar_);
        bar_->show();
    }
    const int max = total > 0 ? int(std::min<long>(total, INT_MAX)) : 0;
    bar_->setRange(0, max);  // 0..0: a busy bar, the count as its text
    if (max > 0)
        bar_->setValue(int(std::min<long>(done, max)));
    const QLocale grouped(QLocale::English);  // 12,345 as the status panel writes counts
    bar_->setFormat(total > 0 ? QStringLiteral("%1 / %2").arg(grouped.toString(qlonglong(done)),
                                                              grouped.toString(qlonglong(total)))
                              : grouped.toString(qlonglong(done)));
}

// --- The service ---

Busy::Busy() {
    sincePaint_.start();
    showTimer_.setSingleShot(true);
    showTimer_.setInterval(kShowAfterMs);
    connect(&showTimer_, &QTimer::timeout, this, [this] { showNotice(); });
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(kCancelledShownMs);
    connect(&hideTimer_, &QTimer::timeout, this, [this] {
        if (shown_)
            shown_->panel()->hide();
    });
}

Busy::~Busy() {
    filterInput(false);
    if (!notices_.empty())
        RemoveWaiter(this);
}

void Busy::hold(Hold* h) {
    holds_.push_back(h);
    filterInput(true);
}

void Busy::release(Hold* h) {
    std::erase(holds_, h);
    if (holds_.empty() && !wait_)
        filterInput(false);
    idleLater();
}

void Busy::whenIdle(QObject* owner, std::function<void()> fn) {
    if (!looping_ && holds_.empty()) {
        fn();
        return;
    }
    std::erase_if(idle_, [owner](const Pending& p) { return p.owner == owner; });
    idle_.push_back({owner, std::move(fn)});
}

void Busy::idleLater() {
    if (!idle_.empty() && !looping_ && holds_.empty())
        QTimer::singleShot(0, this, [this] { idleNow(); });
}

void Busy::idleNow() {
    // Each runs in turn while nothing else does; one that starts long work of its own leaves the
    // rest for after it.
    while (!idle_.empty() && !looping_ && holds_.empty()) {
        Pending next = std::move(idle_.front());
        idle_.erase(idle_.begin());
        if (next.owner)
            next.fn();
    }
}

void Busy::filterInput(bool on) {
    // Installed anew for each stretch of work, so that it sees input before the windows' own
    // application-wide filters (the main window's F5) do.
    if (on == filtering_)
        return;
    filtering_ = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void Busy::addNotice(WaitNotice* notice) {
    if (notices_.empty())
        InstallWaiter(this);
    notices_.emplace_back(notice);
    connect(notice->cancelButton(), &QPushButton::clicked, this, [this] { cancelWait(); });
}

void Busy::removeNotice(WaitNotice* notice) {
    std::erase_if(notices_, [notice](const QPointer<WaitNotice>& n) { return !n || n == notice; });
    if (notices_.empty())
        RemoveWaiter(this);
}

bool Busy::isNotice(const QWidget* widget) const {
    return std::any_of(notices_.begin(), notices_.end(), [widget](const QPointer<WaitNotice>& n) {
        return n && (widget == n->panel() || n->panel()->isAncestorOf(widget));
    });
}

bool Busy::heldByWait(const QWidget* window) const { return wait_ && contains(waitHeld_, window); }

void Busy::cancelWait() {
    if (wait_ && wait_->cancellable())
        wait_->cancel();
}

void Busy::keepPainting() {
    if (looping_)
        return;  // the loop paints between the steps it calls
    const qint64 now = sincePaint_.elapsed();
    if (lastPaint_ >= 0 && now - lastPaint_ < kPaintEveryMs)
        return;
    lastPaint_ = now;
    // Paint and the like go on; input to the windows held is dropped by the filter.
    QCoreApplication::processEvents(QEventLoop::AllEvents, int(kPaintEveryMs));
}

void Busy::runLoop(const std::function<WaitTurns::Turn()>& turn, const std::function<void()>& onEarlyEnd) {
    QEventLoop loop;
    QTimer tick;
    bool finished = false;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        // Not due during the turn: the next one is timed from its end.
        tick.stop();
        const WaitTurns::Turn t = turn();
        if (t == WaitTurns::Over) {
            finished = true;
            loop.quit();
            return;
        }
        tick.start(t == WaitTurns::More ? 0 : kIdleTickMs);
    });
    looping_ = true;
    tick.start(0);
    while (!finished) {
        loop.exec();
        // Left early (the application is quitting): the work gives up, and the loop runs on
        // until it has, so that a box it shows meanwhile still gets its answer.
        if (!finished)
            onEarlyEnd();
    }
    looping_ = false;
}

void Busy::refuseWhileLooping(const QString& procedure) const {
    if (looping_)
        throw AppError(kErrInvalidCall, procedure, QStringLiteral("다른 작업이 끝나기를 기다리는 중입니다."));
}

void Busy::run(const std::function<bool()>& slice) {
    refuseWhileLooping(QStringLiteral("Busy::run"));
    std::exception_ptr error;
    runLoop(
        [&] {
            try {
                return slice() ? WaitTurns::More : WaitTurns::Over;
            } catch (...) {
                error = std::current_exception();
                return WaitTurns::Over;
            }
        },
        [] {});  // the application quits: the slices still run to their end, as one call would
    idleLater();
    if (error)
        std::rethrow_exception(error);
}

void Busy::serve(const WaitRequest& request, WaitTurns& turns) {
    refuseWhileLooping(QStringLiteral("RunServerWait"));
    WaitNotice* notice = notices_.empty() ? nullptr : notices_.back().data();
    wait_ = &turns;
    server_ = request.server;
    hideTimer_.stop();
    if (shown_)
        shown_->panel()->hide();
    shown_ = notice;
    if (notice)
        notice->cancelButton()->setEnabled(request.cancellable);
    waitHeld_.clear();
    closeAfter_.clear();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!isNotice(w))
            waitHeld_.emplace_back(w);
    filterInput(true);
    showTimer_.start();

    runLoop([&turns] { return turns.turn(); }, [&turns] { turns.cancel(); });

    const bool cancelled = turns.cancelled();
    wait_ = nullptr;
    waitHeld_.clear();
    if (holds_.empty())
        filterInput(false);
    showTimer_.stop();
    if (shown_) {
        if (cancelled) {
            shown_->label()->setText(WaitNotice::CancelledText(server_));
            shown_->cancelButton()->hide();
            shown_->panel()->show();
            hideTimer_.start();
        } else {
            shown_->panel()->hide();
        }
    }
    // The windows closed during the wait close now, after the handler that waited goes on.
    for (const QPointer<QWidget>& w : closeAfter_)
        if (w)
            QTimer::singleShot(0, w, [w] { w->close(); });
    closeAfter_.clear();
    idleLater();
}

void Busy::showNotice() {
    if (!shown_ || !wait_)
        return;
    QWidget* panel = shown_->panel();
    shown_->label()->setText(WaitNotice::WaitingText(server_));
    shown_->cancelButton()->show();
    if (shown_->ownWindow()) {
        panel->adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            panel->move(area.center() - QPoint(panel->width() / 2, panel->height() / 2));
        }
    }
    panel->show();
    panel->raise();
}

bool Busy::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!watched->isWidgetType() || !IsUserInput(type))
        return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (isNotice(widget))
        return QObject::eventFilter(watched, event);
    QWidget* window = widget->window();
    if (heldByWait(window)) {
        if (background_ > 0 && type != QEvent::Close) {
            keptInput_.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
            return true;
        }
        if (type == QEvent::Close) {
            // Closing a waiting window gives up the wait; the window closes once it has ended.
            if (window == watched) {
                closeAfter_.emplace_back(window);
                cancelWait();
            }
            event->ignore();
            return true;
        }
        if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            cancelWait();
        return true;
    }
    if (std::any_of(holds_.begin(), holds_.end(), [window](const Hold* h) { return h->holds(window); })) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);  // a box the work shows, a new window
}

}  // namespace platform
