// Where a window shows the notice of a wait on a server (platform/ServerWait.h): after half a
// second it says, in Korean and with the server's address, that the program waits for the server,
// with a "취소" button (Esc does the same) while the wait can be cancelled. The busy service
// (platform/ui/Busy.h) shows it, words it, holds the windows meanwhile and acts on its button;
// this only builds the panel and gives it its place.
//
// With a window, the notice is a small panel that the window places (panel(): the main window
// beside its status bar, the login window inside itself); without one (start-up) it is a small
// window of its own. It serves the waits started while it is the last notice made; it stops
// serving when destroyed. While no notice exists, waits run inline.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace platform {

class Busy;

class WaitNotice : public QObject {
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
    bool ownWindow() const { return ownWindow_; }

    // Texts the notice shows.
    static QString WaitingText(const QString& server);
    static QString CancelledText(const QString& server);

private:
    QWidget* panel_ = nullptr;  // owned by the window (or, on its own, by this)
    QLabel* label_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool ownWindow_ = false;
    QPointer<Busy> busy_;  // the service it registered with
};

}  // namespace platform
