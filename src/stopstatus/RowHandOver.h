// Rows read by a wait's worker, taken into the grid on the UI thread in short slices, so that the
// window paints between two slices. Rows cross in blocks of text (db::RowTexts) that change hands
// whole: the reader's block goes over by a swap for the empty one the window gave back, so a row
// is never copied on the way and costs no allocation once the blocks have grown. While the window
// has not taken the block before, rows gather in the reader's; with many of them waiting, the
// reader waits, so the rows never pile up beside the grid.
#pragma once

#include "db/RowTexts.h"
#include "platform/ServerWait.h"

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace stopstatus {

class RowHandOver {
public:
    static constexpr int kMaxWaiting = 1024;
    static constexpr int kSliceMs = 20;

    // Worker side: the reader's block after each row read into it (rows gather while the window
    // has not taken the ones before), before it waits on the server (they go over if they can:
    // they may be the last for a while), and after the last row (they go over, waiting for room).
    void offer(db::RowTexts& rows, db::ReadPoint at) {
        if (rows.rows() == 0)
            return;
        const bool mustGo = at == db::ReadPoint::AtEnd || rows.rows() >= kMaxWaiting;
        // Most rows find the window's block still waiting: they gather without taking the lock.
        if (at == db::ReadPoint::AfterRow && !mustGo && waitingRows_.load(std::memory_order_relaxed) > 0)
            return;
        std::unique_lock lock(mutex_);
        while (mustGo && waiting_.rows() > 0 && !platform::WaitCancelled())
            taken_.wait_for(lock, std::chrono::milliseconds(20));
        if (waiting_.rows() == 0) {
            std::swap(waiting_, rows);  // the reader goes on in the emptied block
            waitingRows_ = waiting_.rows();
        }
    }
    // The statement goes again from its first row: what was handed over before is dropped.
    void restart() {
        std::lock_guard lock(mutex_);
        waiting_.clear();
        waitingRows_ = 0;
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
                    waitingRows_ = 0;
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
    db::RowTexts waiting_;             // handed over, not yet taken (guarded)
    std::atomic<int> waitingRows_{0};  // waiting_'s rows, written under the lock
    bool restarted_ = false;           // guarded
    db::RowTexts mine_;                // taken over by the UI thread
    int next_ = 0;                     // the next row of mine_ to take
};

}  // namespace stopstatus
