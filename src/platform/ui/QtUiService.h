// The UI service on real Qt dialogs.
#pragma once

#include "platform/UiService.h"

class QLineEdit;

namespace platform {

// Completion of a text box from a list, in the list's order, matching anywhere in a value;
// the down arrow shows every value that fits.
void OfferCompletions(QLineEdit& edit, const QStringList& completions);

class QtUiService : public UiService {
public:
    int msgBox(const QString& text, int style, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                    const QStringList& completions) override;
    void setMousePointer(int pointer) override;
    bool openWithShell(const QString& target) override;

private:
    int overrideDepth_ = 0;
};

}  // namespace platform
