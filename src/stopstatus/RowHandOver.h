// Rows read by a wait's worker, taken into the grid on the UI thread in short slices, which the
// busy service's loop calls as the wait's steps, so that the window paints between two slices. The worker waits while many rows are not taken yet, so the
// rows never pile up beside the grid. Rows cross in blocks of text (db::RowTexts) whose buffers go
// back and forth between the two sides: a row handed over costs no allocation.
#pragma once

#include "db/RowTexts.h"
#include "platform/ServerWait.h"

#include <QElapsedTimer>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace stopstatus {

class RowHandOver {
public:
    static constexpr int kMaxWaiting = 1024;
    static constexpr int kSliceMs = 20;

    // Worker side.
    void push(const db::RowView& values) {
        std::unique_lock lock(mutex_);
        while (waiting_.rows() >= kMaxWaiting && !platform::WaitCancelled())
            taken_.wait_for(lock, std::chrono::milliseconds(20));
        waiting_.append(values);
    }
    // The statement goes again from its first row: what was handed over before is dropped.
    void restart() {
        std::lock_guard lock(mutex_);
        waiting_.clear();
        restarted_ = true;
    }

    // UI side: the rows handed over so far, for at most about one slice. True when the slice
    // ended with rows left; false once every row handed over until now is taken, so that a
    // window whose rows come slower than it takes them waits for more instead of asking again
    // at once for each few.
    template <typename TakeRow, typename StartAgain>
    bool take(TakeRow&& takeRow, StartAgain&& startAgain) {
        QElapsedTimer slice;
        slice.start();
        int taken = 0;
        for (;;) {
            bool startOver = false;
            {
                std::lock_guard lock(mutex_);
                if (restarted_) {
                    restarted_ = false;
                    startOver = true;
                    next_ = mine_.rows();  // the rows from before are not taken
                }
                if (next_ == mine_.rows()) {
                    mine_.clear();
                    next_ = 0;
                    std::swap(mine_, waiting_);
                }
            }
            taken_.notify_one();
            if (startOver)
                startAgain();
            if (next_ == mine_.rows())
                return false;
            while (next_ < mine_.rows()) {
                takeRow(mine_.row(next_++));
                if (++taken % 64 == 0 && slice.elapsed() >= kSliceMs)
                    return true;
            }
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable taken_;
    db::RowTexts waiting_;    // handed over, not yet taken (guarded)
    bool restarted_ = false;  // guarded
    db::RowTexts mine_;       // taken over by the UI thread
    int next_ = 0;            // the next row of mine_ to take
};

}  // namespace stopstatus
