// A slow server for tests: a TCP relay on port 3306 of a loopback address of its own that passes
// everything to a real server and back, holding each piece from the server for a while first (a
// long line to the server). It counts the round trips it carries. Linux only.
#pragma once

#include <QString>

#include <atomic>
#include <memory>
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
    // Connections made through the relay so far.
    int connections() const { return connections_; }
    // Answers the clients waited for: the server's first bytes on a connection (its greeting)
    // and its first bytes after each time the client spoke, however many pieces follow.
    int answers() const { return answers_; }

private:
    void acceptLoop();
    // toClient: the server's side, which counts answers; clientSpoke: set when the client speaks.
    void relay(int from, int to, int delayMs, bool toClient, const std::shared_ptr<std::atomic<bool>>& clientSpoke);

    QString address_, target_;
    int delayMs_;
    int listener_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::atomic<int> answers_{0};
    std::mutex mutex_;
    std::vector<int> sockets_;
    std::vector<std::thread> threads_;
    std::thread acceptor_;
};

}  // namespace support
