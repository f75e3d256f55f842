#include "forms/modMsgBox.h"

#include "platform/AppInfo.h"
#include "platform/UiService.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace forms {

namespace {

// Shows one box and gives the focus back to the control that had it before.
int showBox(const QString& message, const QString& title, int style) {
    QPointer<QWidget> hadFocus = QApplication::focusWidget();
    const int answer =
        platform::ui().msgBox(message, style, title.isEmpty() ? platform::AppInfo::title() : title);
    // The control may have been hidden, disabled or destroyed meanwhile: then the focus stays put.
    if (hadFocus && hadFocus->isVisible() && hadFocus->isEnabled())
        hadFocus->setFocus(Qt::OtherFocusReason);
    return answer;
}

}  // namespace

void MsgInfo(const QString& message, const QString& title) {
    showBox(message, title, platform::kInformation);
}

int MsgYesNo(const QString& message, const QString& title, bool defaultYes) {
    int style = platform::kQuestion | platform::kYesNo;
    if (!defaultYes)
        style |= platform::kDefaultButton2;
    return showBox(message, title, style);
}

}  // namespace forms
