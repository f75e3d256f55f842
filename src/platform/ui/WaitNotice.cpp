/*
 * Builds a server wait's notice, a label and a cancel button that takes no focus, hidden until the
 * busy service shows it, and registers it with that service for as long as it lives. Without a
 * window the panel is a dialog of its own, deleted here; with one it is that window's child.
 */
#include "platform/ui/WaitNotice.h"

#include "platform/ui/Busy.h"
#include "platform/ui/WorkArea.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace platform {

// Each class keeps its own copy of the timings; these keep them equal.
static_assert(WaitNotice::kShowAfterMs == Busy::kShowAfterMs);
static_assert(WaitNotice::kCancelledShownMs == Busy::kCancelledShownMs);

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
    if (ownWindow_) {
        frame->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
        frame->setWindowTitle(QCoreApplication::applicationName());
        KeepInWorkArea(frame);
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
    // busy() raises when no service is installed; the guarded pointer lets destruction skip
    // removal once the service is gone.
    busy_ = &busy();
    busy_->addNotice(this);
}

WaitNotice::~WaitNotice() {
    if (busy_)
        busy_->removeNotice(this);
    if (ownWindow_)
        delete panel_;
}

}  // namespace platform
