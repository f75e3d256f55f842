/*
 * Time functions with replaceable sources: each one uses its test hook when one is set, and the
 * real clock only when the hook is empty.
 */
#include "platform/Clock.h"

#include <QThread>
#include <chrono>

namespace platform {

namespace {
std::function<uint32_t()> g_tick;
std::function<QDateTime()> g_now;
}  // namespace

uint32_t GetTickCount() {
    if (g_tick)
        return g_tick();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Only the low 32 bits are kept, so the count wraps after 2^32 ms (about 49.7 days).
    // Differences taken as uint32_t still come out right across a wrap.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms.count()));
}

void Sleep(uint32_t milliseconds) { QThread::msleep(milliseconds); }

QDateTime Now() { return g_now ? g_now() : QDateTime::currentDateTime(); }

void SetTickSource(std::function<uint32_t()> source) { g_tick = std::move(source); }

void SetNowSource(std::function<QDateTime()> source) { g_now = std::move(source); }

}  // namespace platform
