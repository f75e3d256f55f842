// A waiter for the tests on QtCore only, where the program's own (the busy service) can't be: it
// keeps the test's UI thread turning in a loop of its own, notes the waits it serves, and plays a
// user who presses cancel after a while when told to.
#pragma once

#include "platform/ServerWait.h"

#include <QEventLoop>
#include <QTimer>
#include <vector>

namespace support {

class LoopWaiter : public platform::Waiter {
public:
    LoopWaiter() { platform::InstallWaiter(this); }
    ~LoopWaiter() override { platform::RemoveWaiter(this); }
    LoopWaiter(const LoopWaiter&) = delete;
    LoopWaiter& operator=(const LoopWaiter&) = delete;

    void serve(const platform::WaitRequest& request, platform::WaitTurns& turns) override {
        requests.push_back(request);
        QEventLoop loop;
        QTimer tick;
        bool over = false;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            tick.stop();
            const platform::WaitTurns::Turn t = turns.turn();
            if (t == platform::WaitTurns::Over) {
                over = true;
                loop.quit();
                return;
            }
            tick.start(t == platform::WaitTurns::More ? 0 : 10);
        });
        QTimer user;
        user.setSingleShot(true);
        QObject::connect(&user, &QTimer::timeout, &loop, [&turns] { turns.cancel(); });
        if (cancelAfterMs >= 0)
            user.start(cancelAfterMs);
        tick.start(0);
        while (!over)
            loop.exec();
        ++ended;
        cancelled = turns.cancelled();
    }

    int cancelAfterMs = -1;                       // the user presses cancel this long after the wait began
    std::vector<platform::WaitRequest> requests;  // of the waits served
    int ended = 0;
    bool cancelled = false;  // of the last wait
};

}  // namespace support
