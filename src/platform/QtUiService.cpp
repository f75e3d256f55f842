/*
 * Shows message and input boxes as Qt dialogs, sets the wait cursor, and opens files or addresses
 * with the desktop's handler. In both boxes an empty title is replaced by the program's title.
 */
#include "platform/QtUiService.h"

#include "platform/AppInfo.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

namespace platform {

namespace {
QString titleOrDefault(const QString& title) {
    return title.isEmpty() ? AppInfo::title() : title;
}
}  // namespace

int QtUiService::msgBox(const QString& text, int style, const QString& title) {
    QMessageBox box;
    box.setWindowTitle(titleOrDefault(title));
    box.setText(text);
    // The icon comes from the style's bits under 0x70 and the buttons from its low three bits; any
    // other icon value leaves the box without an icon.
    switch (style & 0x70) {
    case kCritical: box.setIcon(QMessageBox::Critical); break;
    case kQuestion: box.setIcon(QMessageBox::Question); break;
    case kExclamation: box.setIcon(QMessageBox::Warning); break;
    case kInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    const bool yesNo = (style & 0x7) == kYesNo;
    if (yesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton((style & kDefaultButton2) ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int pressed = box.exec();
    // A box with only Ok answers kAnswerOk however it was closed.
    if (!yesNo)
        return kAnswerOk;
    // Escape counts as No.
    return pressed == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
}

std::optional<QString> QtUiService::inputBox(const QString& prompt, const QString& title,
                                             const QString& defaultText) {
    bool ok = false;
    QString text = QInputDialog::getText(QApplication::activeWindow(), titleOrDefault(title), prompt,
                                         QLineEdit::Normal, defaultText, &ok);
    // A cancelled dialog gives nothing, so callers can tell it apart from an accepted empty text.
    if (!ok)
        return std::nullopt;
    return text;
}

void QtUiService::setMousePointer(int pointer) {
    // Without a QApplication there is no cursor to set, so the call does nothing.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // The pointer is a setting, not a stack: any number of hourglass calls is undone by one default.
    while (overrideDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        --overrideDepth_;
    }
    if (pointer == kPointerHourglass) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++overrideDepth_;
    }
}

bool QtUiService::openWithShell(const QString& target) {
    // An existing path is opened as a local file; anything else is handed to QUrl::fromUserInput
    // to be read as an address.
    const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(target) : QUrl::fromUserInput(target);
    return QDesktopServices::openUrl(url);
}

}  // namespace platform
