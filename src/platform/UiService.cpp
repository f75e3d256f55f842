#include "platform/UiService.h"

#include "platform/QtUiService.h"

namespace platform {

namespace {
UiService* g_installed = nullptr;
}

UiService& ui() {
    static QtUiService qtService;
    return g_installed ? *g_installed : qtService;
}

void setUi(UiService* service) { g_installed = service; }

}  // namespace platform
