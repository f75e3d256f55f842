// Long work on the window's own thread (F5 of a long list, the export): once it has run for
// about half a second, a progress bar in the status bar shows how far it is and the window
// repaints between steps. The hourglass stays, and every key and mouse input to the window is
// dropped until the work ends, so nothing in it reacts meanwhile (no second F5 while one runs),
// but for controls marked "takesInputWhileBusy" (the wait notice's cancel button); other windows
// (a message box the work shows) take input as usual.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <vector>

class QStatusBar;
class QWidget;

namespace stopstatus {

class LongWork : public QObject {
    Q_OBJECT
public:
    LongWork(QWidget& window, QStatusBar& statusBar, int showAfterMs = 500);
    ~LongWork() override;
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // How far the work is: `done` of `total` (total 0: not known, e.g. rows still coming).
    void step(long done, long total);
    // Input to another window (one the work reads for, or writes to) is dropped too.
    void holdToo(QWidget& other);
    // The bar, once shown (for tests).
    QProgressBar* bar() const { return bar_; }

protected:
    bool held(const QWidget* window) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showProgress(long done, long total);

    QWidget& window_;
    QStatusBar& statusBar_;
    const int showAfterMs_;
    QElapsedTimer clock_;
    qint64 lastRepaint_ = -1;
    qint64 lastBar_ = -1;  // when the bar last changed
    QPointer<QProgressBar> bar_;
    std::vector<QPointer<QWidget>> alsoHeld_;
};

}  // namespace stopstatus
