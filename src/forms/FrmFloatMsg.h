// The window of the floating message: one bold label, a close timer, one shared instance.
#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

namespace forms {

class FrmFloatMsg : public QDialog {
    Q_OBJECT
public:
    // The shared instance, or nullptr when no message is loaded.
    static FrmFloatMsg* loaded();
    // Creates the shared instance (unloading a previous one first).
    static FrmFloatMsg* load();
    // Closes and destroys the shared instance if there is one.
    static void unload();

    // Puts the text in the label and, for a positive delay, starts the close timer.
    void InitForm(const QString& strMsg, int delayMs);

    QLabel* lblMsg() const { return lblMsg_; }
    bool timerRunning() const { return timer1_.isActive(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    explicit FrmFloatMsg(QWidget* parent = nullptr);
    ~FrmFloatMsg() override;
    // A click or Enter closes the message only while the timer runs.
    void closeByUser();

    QLabel* lblMsg_ = nullptr;
    QTimer timer1_;
};

}  // namespace forms
