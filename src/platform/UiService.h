// Message boxes, input boxes, the mouse pointer and the shell's "Open" go through this one
// service, so that tests can replace it with a scripted one that records and answers.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Message box styles and answers, with the platform's values.
enum MsgStyle : int {
    kOkOnly = 0,
    kYesNo = 4,
    kCritical = 16,
    kQuestion = 32,
    kExclamation = 48,
    kInformation = 64,
    kDefaultButton2 = 256,
};
enum MsgAnswer : int { kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };

// Mouse pointer values.
enum MousePointer : int { kPointerDefault = 0, kPointerHourglass = 11 };

class UiService {
public:
    virtual ~UiService() = default;
    // An empty title shows the application title, as the platform's box does.
    virtual int msgBox(const QString& text, int style, const QString& title) = 0;
    // The entered text, or nothing when the user cancels. completions, when given, are offered
    // while typing (in their order); any other text can still be typed.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText,
                                            const QStringList& completions = QStringList()) = 0;
    virtual void setMousePointer(int pointer) = 0;
    // Opens a file, folder or address with the system's associated application.
    virtual bool openWithShell(const QString& target) = 0;
};

// The service in use: the one installed, or without one a stand-in for a program without a
// screen, which writes each box to the log (qWarning) and takes its default button, cancels
// input boxes, shows no pointer and opens nothing. The program's main installs the one on Qt's
// widgets (platform/ui/QtUiService.h); this interface needs QtCore only.
UiService& ui();
// Installs a service (not owned; nullptr: none) and returns the one installed before, so that a
// service installed for a while can put it back.
UiService* setUi(UiService* service);

// Sets the mouse pointer and puts it back when the scope ends, also when an error passes.
class WaitCursor {
public:
    WaitCursor() { ui().setMousePointer(kPointerHourglass); }
    ~WaitCursor() { ui().setMousePointer(kPointerDefault); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace platform
