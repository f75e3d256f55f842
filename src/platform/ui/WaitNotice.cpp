#include "platform/ui/WaitNotice.h"

#include "platform/ui/UserInput.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace platform {

QString WaitNotice::WaitingText(const QString& server) {
    return QStringLiteral("서버(%1)의 응답을 기다리고 있습니다...").arg(server);
}

QString WaitNotice::CancelledText(const QString& server) {
    return QStringLiteral("서버(%1)의 응답을 기다리다 취소했습니다.").arg(server);
}

WaitNotice::WaitNotice(QWidget* window) : QObject(window) {
    ownWindow_ = window == nullptr;
    auto* frame = new QFrame(window);
    frame->setObjectName(QStringLiteral("ServerWaitNotice"));
    // The long work of the window (its progress) lets this through too.
    frame->setProperty("takesInputWhileBusy", true);
    if (ownWindow_) {
        frame->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
        frame->setWindowTitle(QCoreApplication::applicationName());
    } else {
        frame->setFrameShape(QFrame::StyledPanel);
    }
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(6, ownWindow_ ? 12 : 1, 6, ownWindow_ ? 12 : 1);
    label_ = new QLabel(frame);
    label_->setObjectName(QStringLiteral("ServerWaitText"));
    cancel_ = new QPushButton(QStringLiteral("취소"), frame);
    cancel_->setObjectName(QStringLiteral("ServerWaitCancel"));
    cancel_->setFocusPolicy(Qt::NoFocus);  // the focus stays where the user left it
    row->addWidget(label_, 1);
    row->addWidget(cancel_);
    frame->hide();
    panel_ = frame;

    showTimer_.setSingleShot(true);
    showTimer_.setInterval(kShowAfterMs);
    connect(&showTimer_, &QTimer::timeout, this, [this] {
        label_->setText(WaitingText(server_));
        cancel_->show();
        if (ownWindow_) {
            panel_->adjustSize();
            if (const QScreen* screen = QGuiApplication::primaryScreen()) {
                const QRect area = screen->availableGeometry();
                panel_->move(area.center() - QPoint(panel_->width() / 2, panel_->height() / 2));
            }
        }
        panel_->show();
        panel_->raise();
    });
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(kCancelledShownMs);
    connect(&hideTimer_, &QTimer::timeout, panel_, &QWidget::hide);
    connect(cancel_, &QPushButton::clicked, this, [this] { requestCancel(); });
    InstallWaiter(this);
}

WaitNotice::~WaitNotice() {
    RemoveWaiter(this);
    if (waiting_)
        qApp->removeEventFilter(this);
    if (ownWindow_)
        delete panel_;
}

void WaitNotice::begin(const WaitRequest& request, const std::function<void()>& cancel) {
    server_ = request.server;
    cancelWait_ = cancel;
    waiting_ = true;
    hideTimer_.stop();
    panel_->hide();
    cancel_->setEnabled(request.cancellable);
    held_.clear();
    closeAfter_.clear();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != panel_)
            held_.emplace_back(w);
    qApp->installEventFilter(this);
    showTimer_.start();
}

void WaitNotice::end(bool cancelled) {
    qApp->removeEventFilter(this);
    waiting_ = false;
    showTimer_.stop();
    cancelWait_ = nullptr;
    held_.clear();
    if (cancelled) {
        label_->setText(CancelledText(server_));
        cancel_->hide();
        panel_->show();
        hideTimer_.start();
    } else {
        panel_->hide();
    }
    // The windows closed during the wait close now, after the handler that waited goes on.
    for (const QPointer<QWidget>& w : closeAfter_)
        if (w)
            QTimer::singleShot(0, w, [w] { w->close(); });
    closeAfter_.clear();
}

void WaitNotice::requestCancel() {
    if (cancelWait_ && cancel_->isEnabled())
        cancelWait_();
}

bool WaitNotice::isNotice(QObject* object) const {
    if (!object->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(object);
    return w == panel_ || panel_->isAncestorOf(w);
}

bool WaitNotice::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!watched->isWidgetType() || !IsUserInput(type) || isNotice(watched))
        return QObject::eventFilter(watched, event);
    QWidget* window = static_cast<QWidget*>(watched)->window();
    const bool held = std::any_of(held_.begin(), held_.end(), [&](const QPointer<QWidget>& w) { return w == window; });
    if (!held)
        return QObject::eventFilter(watched, event);  // a box the wait shows, a new window
    if (type == QEvent::Close) {
        if (window == watched) {
            closeAfter_.emplace_back(window);
            requestCancel();
        }
        event->ignore();
        return true;
    }
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        requestCancel();
    return true;
}

}  // namespace platform
