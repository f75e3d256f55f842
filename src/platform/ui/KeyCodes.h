// The platform's key codes and Shift states, as its key events deliver them (F = 70, F5 = 116;
// Shift 1, Ctrl 2, Alt 4), from Qt's keys.
#pragma once

#include <Qt>

namespace platform {

// The key code of a Qt key (0 when it has none); keypad keys have codes of their own.
int PlatformKeyCode(int qtKey, bool keypad = false);
int PlatformShiftState(Qt::KeyboardModifiers modifiers);

}  // namespace platform
