// One call of pure computation (a sort of many keys, sums over many rows) run on a worker thread
// while the calling thread goes on calling `step` every few milliseconds, so that a window can
// keep painting. The work must only touch data the calling thread leaves alone until it ends;
// an exception it throws reaches the caller.
#pragma once

#include <functional>

namespace platform {

void RunBeside(const std::function<void()>& work, const std::function<void()>& step, int stepEveryMs = 20);

}  // namespace platform
