#include "stopstatus/LongWork.h"

#include "platform/ui/UserInput.h"

#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QProgressBar>
#include <QStatusBar>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace stopstatus {

namespace {

// Between two turns of the event loop: a step of work may overrun it by a slice (about 20 ms) and
// the window should never be away for more than a tenth of a second.
constexpr qint64 kRepaintEveryMs = 20;
// The bar's text changes at most this often: a progress bar repaints itself on every change, and
// at every turn of the loop that showed in the profile of a long F5.
constexpr qint64 kBarEveryMs = 100;

// A control that stays usable during the work (the notice of a wait on the server, with its
// cancel button).
bool TakesInputWhileBusy(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (w->property("takesInputWhileBusy").toBool())
            return true;
    return false;
}

}  // namespace

LongWork::LongWork(QWidget& window, QStatusBar& statusBar, int showAfterMs)
    : window_(window), statusBar_(statusBar), showAfterMs_(showAfterMs) {
    clock_.start();
    qApp->installEventFilter(this);
}

LongWork::~LongWork() {
    qApp->removeEventFilter(this);
    if (bar_) {
        statusBar_.removeWidget(bar_);
        delete bar_;
    }
}

void LongWork::step(long done, long total) {
    const qint64 now = clock_.elapsed();
    if (lastRepaint_ >= 0 && now - lastRepaint_ < kRepaintEveryMs)
        return;
    lastRepaint_ = now;
    // The loop runs from the start, so that the window answers its system (a ping, a repaint)
    // throughout; the bar only once the work has lasted.
    if (now >= showAfterMs_ && (!bar_ || now - lastBar_ >= kBarEveryMs)) {
        lastBar_ = now;
        showProgress(done, total);
    }
    // Paint and the like go on; input to the window is dropped by the filter below.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void LongWork::showProgress(long done, long total) {
    if (!bar_) {
        bar_ = new QProgressBar(&statusBar_);
        bar_->setObjectName(QStringLiteral("LongWorkProgress"));
        bar_->setMaximumWidth(240);
        bar_->setTextVisible(true);
        statusBar_.addPermanentWidget(bar_);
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

void LongWork::holdToo(QWidget& other) { alsoHeld_.emplace_back(other.window()); }

bool LongWork::held(const QWidget* window) const {
    if (window == window_.window())
        return true;
    return std::any_of(alsoHeld_.begin(), alsoHeld_.end(),
                       [window](const QPointer<QWidget>& w) { return w == window; });
}

bool LongWork::eventFilter(QObject* watched, QEvent* event) {
    if (platform::IsUserInput(event->type()) && watched->isWidgetType() &&
        held(static_cast<QWidget*>(watched)->window()) &&
        !TakesInputWhileBusy(static_cast<QWidget*>(watched))) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace stopstatus
