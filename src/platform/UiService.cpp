#include "platform/UiService.h"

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

}  // namespace

UiService& ui() {
    static NoScreenUi noScreen;
    return g_installed ? *g_installed : noScreen;
}

UiService* setUi(UiService* service) {
    UiService* previous = g_installed;
    g_installed = service;
    return previous;
}

}  // namespace platform
