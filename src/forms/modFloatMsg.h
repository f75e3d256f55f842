// The floating message: a short notice in a small window of its own that closes by itself.
#pragma once

#include <QString>

namespace forms {

// Shows strMsg for delayMs milliseconds (0 or less: no automatic closing). modal = 1 returns
// only after the message has closed; 0 returns at once and keeps the window on top. A message
// still on screen is replaced. backColor is accepted and not used: the window keeps its colours.
void ShowFloatMsg(const QString& strMsg, int delayMs, int modal = 0, long backColor = 0);

}  // namespace forms
