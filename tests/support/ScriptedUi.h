// A UI service for tests: records every box, pointer change and shell call, and answers as told.
#pragma once

#include "platform/UiService.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace support {

struct ShownBox {
    QString text;
    int style = 0;
    QString title;
};

class ScriptedUi : public platform::UiService {
public:
    ScriptedUi();            // installs itself
    ~ScriptedUi() override;  // puts back the service installed before

    // Answers, used in order; without one a box answers OK (or Yes for Yes/No) and an input box cancels.
    void answerBox(int answer) { boxAnswers_.push_back(answer); }
    void answerInput(std::optional<QString> text) { inputAnswers_.push_back(std::move(text)); }
    // Runs while a box is "shown" (for example to check the focus or the window state then).
    std::function<void(const ShownBox&)> onBox;
    // Runs while an input box is "shown", before it answers.
    std::function<void()> onInput;

    int msgBox(const QString& text, int style, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                    const QStringList& completions) override;
    void setMousePointer(int pointer) override;
    bool openWithShell(const QString& target) override;

    std::vector<ShownBox> boxes;
    struct Input {
        QString prompt, title, defaultText;
        QStringList completions;
    };
    std::vector<Input> inputs;
    std::vector<int> pointers;
    QStringList opened;
    int mousePointer = platform::kPointerDefault;

    QStringList boxTexts() const;

private:
    platform::UiService* previous_;
    std::deque<int> boxAnswers_;
    std::deque<std::optional<QString>> inputAnswers_;
};

}  // namespace support
