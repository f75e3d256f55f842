#include "platform/Process.h"

#include <QCoreApplication>
#include <cstdlib>

namespace platform {

namespace {
std::function<void(int)> g_handler;
}

void EndProcess(int exitCode) {
    if (g_handler)
        g_handler(exitCode);
    // Settings and files are written when they change, so there is nothing left to flush.
    std::exit(exitCode);
}

void SetEndProcessHandler(std::function<void(int)> handler) { g_handler = std::move(handler); }

}  // namespace platform
