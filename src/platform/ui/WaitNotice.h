// The notice of a wait on a server (platform/ServerWait.h) for one window: after half a second it
// says, in Korean and with the server's address, that the program waits for the server, with a
// "취소" button (Esc does the same) while the wait can be cancelled. Meanwhile the windows open
// when the wait began take no input but the notice's (a message box the wait shows takes its own),
// and closing one of them cancels the wait and closes it once the wait has ended.
//
// With a window, the notice is a small panel that the window places (panel(): the main window
// beside its status bar, the login window inside itself); without one (start-up) it is a small
// window of its own. It serves the waits started while it is the last notice made; it stops
// serving when destroyed.
#pragma once

#include "platform/ServerWait.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QWidget;

namespace platform {

class WaitNotice : public QObject, public Waiter {
    Q_OBJECT
public:
    static constexpr int kShowAfterMs = 500;
    static constexpr int kCancelledShownMs = 3000;

    // window: the waiting window, or nullptr for a notice in a window of its own.
    explicit WaitNotice(QWidget* window);
    ~WaitNotice() override;

    // The notice itself, hidden between waits: the window puts it in its layout.
    QWidget* panel() const { return panel_; }
    QLabel* label() const { return label_; }
    QPushButton* cancelButton() const { return cancel_; }

    void begin(const WaitRequest& request, const std::function<void()>& cancel) override;
    void end(bool cancelled) override;

    // Texts the notice shows.
    static QString WaitingText(const QString& server);
    static QString CancelledText(const QString& server);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isNotice(QObject* object) const;
    void requestCancel();

    QWidget* panel_ = nullptr;  // owned by the window (or, on its own, by this)
    QLabel* label_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool ownWindow_ = false;
    QTimer showTimer_;
    QTimer hideTimer_;
    QString server_;
    std::function<void()> cancelWait_;
    bool waiting_ = false;
    std::vector<QPointer<QWidget>> held_;          // the windows open when the wait began
    std::vector<QPointer<QWidget>> closeAfter_;    // closed during the wait
};

}  // namespace platform
