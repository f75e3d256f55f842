// The UI service on real Qt dialogs.
#pragma once

#include "platform/UiService.h"

namespace platform {

class QtUiService : public UiService {
public:
    int msgBox(const QString& text, int style, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    void setMousePointer(int pointer) override;
    bool openWithShell(const QString& target) override;

private:
    // The override cursors this service has set and not yet restored; after any call it is 0 or 1.
    int overrideDepth_ = 0;
};

}  // namespace platform
