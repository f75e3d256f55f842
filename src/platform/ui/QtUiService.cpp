/*
 * Shows the UI service's message and input boxes as modal Qt dialogs kept inside the screen's work
 * area, sets the pointer through Qt's override cursor, and opens files or addresses with the
 * desktop. OfferCompletions gives a line edit a case-insensitive, match-anywhere completer and a
 * filter that opens its list on the down arrow; the input box uses it when completions are given.
 */
#include "platform/ui/QtUiService.h"

#include "platform/AppInfo.h"
#include "platform/ui/WorkArea.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QAbstractItemView>
#include <QCompleter>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

namespace platform {

namespace {
QString titleOrDefault(const QString& title) { return title.isEmpty() ? AppInfo::title() : title; }

// The down arrow opens the whole list of completions that fit the text typed so far.
class CompletionListOnDown : public QObject {
public:
    CompletionListOnDown(QLineEdit& edit, QCompleter& completer) : QObject(&edit), completer_(completer) {
        edit.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only while the list is closed; the key is consumed. With "abc" typed and all selected
        // the prefix is empty and every value shows; with the cursor after an unselected "ab",
        // only values containing "ab" show.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down &&
            !completer_.popup()->isVisible()) {
            // The box opens with its text selected: then every value is offered.
            const auto* edit = static_cast<QLineEdit*>(watched);
            completer_.setCompletionPrefix(edit->selectedText() == edit->text() ? QString() : edit->text());
            completer_.complete();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QCompleter& completer_;
};
}  // namespace

void OfferCompletions(QLineEdit& edit, const QStringList& completions) {
    // The completer and its filter are children of the edit and go with it.
    auto* completer = new QCompleter(completions, &edit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setModelSorting(QCompleter::UnsortedModel);  // keep the given order
    completer->setMaxVisibleItems(12);
    edit.setCompleter(completer);
    new CompletionListOnDown(edit, *completer);
}

int QtUiService::msgBox(const QString& text, int style, const QString& title) {
    QMessageBox box;
    box.setWindowTitle(titleOrDefault(title));
    box.setText(text);
    // Bits 0x70 choose the icon and bits 0x7 the buttons; any button style but kYesNo gets a lone
    // OK.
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
        // With kDefaultButton2, Enter answers No; Escape answers No either way.
        box.setDefaultButton((style & kDefaultButton2) ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    KeepInWorkArea(&box);
    const int pressed = box.exec();
    // Without Yes and No the answer is OK, whatever closed the box.
    if (!yesNo)
        return kAnswerOk;
    return pressed == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
}

std::optional<QString> QtUiService::inputBox(const QString& prompt, const QString& title,
                                             const QString& defaultText, const QStringList& completions) {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(titleOrDefault(title));
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(defaultText);
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        edit->setAccessibleName(prompt);  // what a screen reader says of the box
        if (!completions.isEmpty())
            OfferCompletions(*edit, completions);
    }
    KeepInWorkArea(&dialog);
    // Cancelling or closing gives no value, apart from an empty text accepted.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

void QtUiService::setMousePointer(int pointer) {
    // A core-only application has no cursor to set.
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
    // An existing path opens as a local file; anything else is parsed as an address a user typed.
    const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(target) : QUrl::fromUserInput(target);
    return QDesktopServices::openUrl(url);
}

}  // namespace platform
