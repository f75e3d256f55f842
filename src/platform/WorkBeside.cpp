/*
 * Runs the work once on its own thread from construction on. The thread stores any exception and
 * sets done_ under the mutex; done() waits on that flag with a timeout, and finish() joins the
 * thread and rethrows the stored exception.
 */
#include "platform/WorkBeside.h"

#include <chrono>
#include <utility>

namespace platform {

WorkBeside::WorkBeside(std::function<void()> work) : work_(std::move(work)) {
    worker_ = std::thread([this] {
        std::exception_ptr failure;
        try {
            work_();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(mutex_);
        failure_ = failure;
        done_ = true;
        ended_.notify_all();
    });
}

WorkBeside::~WorkBeside() {
    if (worker_.joinable())
        worker_.join();
}

bool WorkBeside::done(int waitMs) {
    std::unique_lock lock(mutex_);
    return ended_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return done_; });
}

void WorkBeside::finish() {
    if (worker_.joinable())
        worker_.join();
    // Clearing failure_ as it is rethrown makes a second finish() return quietly, since the thread
    // is no longer joinable and nothing is left to throw.
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}

}  // namespace platform
