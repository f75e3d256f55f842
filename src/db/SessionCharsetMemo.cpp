#include "db/SessionCharsetMemo.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace db {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kKeep = std::chrono::seconds(1);

struct Told {
    SessionOrigin origin;
    SessionCharsets sets;
    Clock::time_point at;
};

// Connections are made on worker threads while a window waits.
std::mutex g_mutex;
std::vector<Told> g_told;

void dropOld(Clock::time_point now) {
    std::erase_if(g_told, [&](const Told& t) { return now - t.at >= kKeep; });
}

}  // namespace

std::optional<SessionCharsets> RecentSessionCharsets(const SessionOrigin& origin) {
    std::lock_guard lock(g_mutex);
    dropOld(Clock::now());
    for (const Told& t : g_told)
        if (t.origin == origin)
            return t.sets;
    return std::nullopt;
}

void RememberSessionCharsets(const SessionOrigin& origin, const SessionCharsets& sets) {
    std::lock_guard lock(g_mutex);
    const auto now = Clock::now();
    dropOld(now);
    std::erase_if(g_told, [&](const Told& t) { return t.origin == origin; });
    // The answer counts from when it was told: using it doesn't make it younger.
    g_told.push_back({origin, sets, now});
}

}  // namespace db
