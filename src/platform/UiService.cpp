#include "platform/UiService.h"

#include "platform/ServerWait.h"

#include <QCoreApplication>
#include <QThread>
#include <QtDebug>

namespace platform {

namespace {

// Boxes of a program without a screen: what they said goes to the log, and the default button
// answers.
class NoScreenUi : public UiService {
public:
    int msgBox(const QString& text, int style, const QString& title) override {
        qWarning().noquote() << "message box (no screen):" << title << "-" << text;
        if ((style & 0x7) != kYesNo)
            return kAnswerOk;
        return (style & kDefaultButton2) ? kAnswerNo : kAnswerYes;
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString&,
                                    const QStringList&) override {
        qWarning().noquote() << "input box (no screen), cancelled:" << title << "-" << prompt;
        return std::nullopt;
    }
    void setMousePointer(int) override {}
    bool openWithShell(const QString&) override { return false; }
};

UiService* g_installed = nullptr;

// The installed service seen from a worker thread (a wait's work): every call is made on the UI
// thread, and the worker waits for its answer there.
class OnUiThread : public UiService {
public:
    int msgBox(const QString& text, int style, const QString& title) override {
        int answer = kAnswerOk;
        RunOnUiThread([&] { answer = ui().msgBox(text, style, title); });
        return answer;
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                    const QStringList& completions) override {
        std::optional<QString> answer;
        RunOnUiThread([&] { answer = ui().inputBox(prompt, title, defaultText, completions); });
        return answer;
    }
    void setMousePointer(int pointer) override {
        RunOnUiThread([&] { ui().setMousePointer(pointer); });
    }
    bool openWithShell(const QString& target) override {
        bool opened = false;
        RunOnUiThread([&] { opened = ui().openWithShell(target); });
        return opened;
    }
};

}  // namespace

UiService& ui() {
    static NoScreenUi noScreen;
    static OnUiThread onUiThread;
    if (!g_installed)
        return noScreen;
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        return onUiThread;
    return *g_installed;
}

UiService* setUi(UiService* service) {
    UiService* previous = g_installed;
    g_installed = service;
    return previous;
}

}  // namespace platform
