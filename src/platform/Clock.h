// Time as the program sees it: a millisecond tick count (taken modulo 2^32), a plain sleep,
// and the current date and time. Tests can set the tick source and the clock.
#pragma once

#include <QDateTime>
#include <cstdint>
#include <functional>

namespace platform {

uint32_t GetTickCount();
void Sleep(uint32_t milliseconds);
QDateTime Now();

// Test hooks: an empty function goes back to the real source.
void SetTickSource(std::function<uint32_t()> source);
void SetNowSource(std::function<QDateTime()> source);

}  // namespace platform
