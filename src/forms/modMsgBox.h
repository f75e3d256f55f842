// The program's information and Yes/No boxes: thin wrappers over the platform's message box that
// put the application title in when none is given and give the focus back afterwards.
#pragma once

#include <QString>

namespace forms {

// Information icon, OK button (style 64).
void MsgInfo(const QString& message, const QString& title = QString());

// Question icon, Yes and No (style 36, or 292 with No as the default button when defaultYes is
// false). Returns the pressed button's code: 6 Yes, 7 No.
int MsgYesNo(const QString& message, const QString& title = QString(), bool defaultYes = true);

}  // namespace forms
