/*
 * Records each UI call in the public vectors and answers from the queued scripted answers, falling
 * back to defaults once a queue runs dry. The constructor installs the object as the UI service,
 * and the destructor puts back the one it displaced.
 */
#include "support/ScriptedUi.h"

namespace support {

ScriptedUi::ScriptedUi() : previous_(platform::setUi(this)) {}
ScriptedUi::~ScriptedUi() { platform::setUi(previous_); }

int ScriptedUi::msgBox(const QString& text, int style, const QString& title) {
    boxes.push_back({text, style, title});
    // onBox sees the box already recorded in boxes, before any answer is taken from the queue.
    if (onBox)
        onBox(boxes.back());
    if (!boxAnswers_.empty()) {
        const int a = boxAnswers_.front();
        boxAnswers_.pop_front();
        return a;
    }
    // Only the low three bits of the style hold the button kind: a Yes/No style answers Yes, and
    // every other style answers OK.
    return (style & 0x7) == platform::kYesNo ? platform::kAnswerYes : platform::kAnswerOk;
}

std::optional<QString> ScriptedUi::inputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText, const QStringList& completions) {
    inputs.push_back({prompt, title, defaultText, completions});
    if (onInput)
        onInput();
    if (inputAnswers_.empty())
        return std::nullopt;
    const std::optional<QString> answer = inputAnswers_.front();
    inputAnswers_.pop_front();
    // A queued nullopt plays a cancelled box, the same answer an empty queue gives.
    if (!answer)
        return std::nullopt;  // the box cancelled
    return *answer;
}

void ScriptedUi::setMousePointer(int pointer) {
    pointers.push_back(pointer);
    mousePointer = pointer;
}

bool ScriptedUi::openWithShell(const QString& target) {
    opened.append(target);
    return true;
}

QStringList ScriptedUi::boxTexts() const {
    QStringList l;
    for (const auto& b : boxes)
        l.append(b.text);
    return l;
}

}  // namespace support
