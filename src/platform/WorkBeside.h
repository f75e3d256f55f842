// One call of pure computation (a sort of many keys, sums over many rows) run on a worker thread
// while the UI thread goes on with its loop: long work cut in slices starts it in one slice and
// asks in the next ones whether it has ended, so that the window keeps painting meanwhile. The
// work must only touch data the calling thread leaves alone until it ends.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class WorkBeside {
public:
    explicit WorkBeside(std::function<void()> work);
    ~WorkBeside();  // waits for the work's end (its error is dropped: finish() is where it goes on)
    WorkBeside(const WorkBeside&) = delete;
    WorkBeside& operator=(const WorkBeside&) = delete;

    // Whether the work has ended, waiting up to waitMs for it: a slice that asks gives the worker
    // the time instead of turning the loop for nothing.
    bool done(int waitMs = 0);
    // Waits for the work's end; an exception it threw goes on from here.
    void finish();

private:
    std::function<void()> work_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;  // guarded
    std::exception_ptr failure_;
    std::thread worker_;
};

}  // namespace platform
