#include "platform/WorkBeside.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace platform {

void RunBeside(const std::function<void()>& work, const std::function<void()>& step, int stepEveryMs) {
    if (!step) {
        work();
        return;
    }
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(m);
        done = true;
        cv.notify_all();
    });
    for (;;) {
        {
            std::unique_lock lock(m);
            if (cv.wait_for(lock, std::chrono::milliseconds(stepEveryMs), [&] { return done; }))
                break;
        }
        try {
            step();
        } catch (...) {
            // The worker still uses the caller's data: it ends before the step's error travels on.
            worker.join();
            throw;
        }
    }
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace platform
