// A slow server for tests: a TCP relay on port 3306 of a loopback address of its own that passes
// everything to a real server and back, holding each piece from the server for a while first (a
// long line to the server). Linux only.
#pragma once

#include <QString>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace support {

class SlowProxy {
public:
    SlowProxy(const QString& address, const QString& target, int delayMs);
    ~SlowProxy();
    SlowProxy(const SlowProxy&) = delete;
    SlowProxy& operator=(const SlowProxy&) = delete;

    QString address() const { return address_; }
    bool listening() const { return listener_ >= 0; }

private:
    void acceptLoop();
    void relay(int from, int to, int delayMs);

    QString address_, target_;
    int delayMs_;
    int listener_ = -1;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<int> sockets_;
    std::vector<std::thread> threads_;
    std::thread acceptor_;
};

}  // namespace support
