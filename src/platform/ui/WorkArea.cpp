#include "platform/ui/WorkArea.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The gap between two rectangles (0 when they touch or overlap).
double gap(const QRect& a, const QRect& b) {
    const int dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const int dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return std::hypot(dx, dy);
}

qint64 overlap(const QRect& a, const QRect& b) {
    const QRect both = a & b;
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

// A start position along one axis that keeps [pos, pos + size) inside [start, start + room).
int into(int pos, int size, int start, int room) {
    return size >= room ? start : std::clamp(pos, start, start + room - size);
}

QMargins marginsBetween(const QRect& frame, const QRect& inner) {
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// Makes a window's platform window as show() does. winId() would do it too, but marks the
// window native, and a native window that has a parent (the breakdown) turns its siblings (the
// main window's central area and status bar) into native windows of their own.
struct WindowMaker : QWidget {
    static void make(QWidget* w) { (w->*&WindowMaker::create)(0, true, true); }
};

bool decorated(const QWidget* w) {
    return !(w->windowFlags() & Qt::FramelessWindowHint) && w->windowType() != Qt::Popup &&
           w->windowType() != Qt::ToolTip && w->windowType() != Qt::SplashScreen;
}

// The frame round the window. Windows knows it once the native window exists; an X11 window
// manager only once it has framed the window, so until then another framed window's frame
// stands in for it (as Qt's dialogs do when they centre themselves).
QMargins frameOf(QWidget* w) {
    if (!decorated(w))
        return {};
    if (!w->testAttribute(Qt::WA_WState_Created))
        WindowMaker::make(w);
    QMargins margins = w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
    if (!margins.isNull())
        return margins;
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != w && other->isVisible() && decorated(other) && other->windowHandle()) {
            margins = other->windowHandle()->frameMargins();
            if (!margins.isNull())
                return margins;
        }
    return marginsBetween(w->frameGeometry(), w->geometry());
}

QScreen* screenFor(const QRect& frame, const QWidget* w) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<QRect> areas;
    for (const QScreen* s : screens)
        areas << s->geometry();
    const int index = ScreenOf(frame, areas);
    if (index >= 0)
        return screens[index];
    return w->screen() ? w->screen() : QGuiApplication::primaryScreen();
}

class FitOnShow : public QObject {
public:
    explicit FitOnShow(QWidget* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::Show || event->spontaneous() || showing_)
            return false;
        // The window's own handling first (a dialog centres itself over its parent), then the fit;
        // the window is not yet on the screen at this point.
        showing_ = true;
        QCoreApplication::sendEvent(window_, event);
        showing_ = false;
        FitWindowToWorkArea(window_);
        return true;
    }

private:
    QWidget* window_;
    bool showing_ = false;
};

}  // namespace

QRect FitInWorkArea(const QRect& wanted, const QMargins& frame, const QRect& workArea, const QSize& least) {
    const int across = frame.left() + frame.right();
    const int down = frame.top() + frame.bottom();
    const int width = std::min(wanted.width(), std::max(workArea.width() - across, least.width()));
    const int height = std::min(wanted.height(), std::max(workArea.height() - down, least.height()));
    const int left = into(wanted.x() - frame.left(), width + across, workArea.x(), workArea.width());
    const int top = into(wanted.y() - frame.top(), height + down, workArea.y(), workArea.height());
    return {left + frame.left(), top + frame.top(), width, height};
}

int ScreenOf(const QRect& frame, const QList<QRect>& areas) {
    if (areas.isEmpty())
        return -1;
    int best = 0;
    for (int i = 1; i < areas.size(); ++i)
        if (overlap(frame, areas[i]) > overlap(frame, areas[best]))
            best = i;
    if (overlap(frame, areas[best]) > 0)
        return best;
    for (int i = 1; i < areas.size(); ++i)
        if (gap(frame, areas[i]) < gap(frame, areas[best]))
            best = i;
    return best;
}

void FitWindowToWorkArea(QWidget* window) {
    if (!window || !window->isWindow() ||
        (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    // Qt's minimal platform (the widget tests on Windows) has a 240 x 320 screen that none of the
    // program's windows fits, and shows nothing: there the windows stay where they are put, so
    // that the tests see them as designed.
    if (QGuiApplication::platformName() == QLatin1String("minimal"))
        return;
    const bool existed = window->testAttribute(Qt::WA_WState_Created);
    const QMargins frame = frameOf(window);
    QRect inner = window->geometry();
    // A position given before the window existed (QWidget::move) is its frame's corner: the new
    // platform window has its frame there, and the window goes inside that frame when it shows.
    if (!existed && window->windowHandle() && window->windowHandle()->framePosition() == inner.topLeft())
        inner.translate(frame.left(), frame.top());
    const QScreen* screen = screenFor(inner.marginsAdded(frame), window);
    if (!screen)
        return;
    const QRect fitted = FitInWorkArea(inner, frame, screen->availableGeometry(), window->minimumSize());
    if (fitted != inner)
        window->setGeometry(fitted);
}

void PlaceOverOwner(QWidget* window, const QWidget* owner) {
    if (owner) {
        QRect inner = window->geometry();
        inner.moveCenter(owner->window()->frameGeometry().center());
        window->setGeometry(inner);
    }
    FitWindowToWorkArea(window);
}

void KeepInWorkArea(QWidget* window) {
    static const char* const kept = "platformKeptInWorkArea";
    if (window && !window->property(kept).toBool()) {
        window->setProperty(kept, true);
        window->installEventFilter(new FitOnShow(window));
    }
}

}  // namespace platform
