// Ending the process. Start-up ends the process on every failure before the main window; tests
// install a handler that turns the end into an exception they can catch.
#pragma once

#include <functional>

namespace platform {

// Ends the process with the exit code (never returns).
[[noreturn]] void EndProcess(int exitCode);

// The handler must not return (it may throw); an empty function restores the default.
void SetEndProcessHandler(std::function<void(int)> handler);

// What a test handler can throw.
struct ProcessEnded {
    int exitCode;
};

}  // namespace platform
