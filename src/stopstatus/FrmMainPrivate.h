// What the files of FrmMain share: the form's name for its error messages and its design sizes.
#pragma once

#include "platform/AppError.h"

#include <QString>

namespace stopstatus::frm_main {

inline const QString kForm = QStringLiteral("FrmMain");

// Design sizes and the gaps of the right-hand buttons, in twips.
constexpr double kFormWidth = 15300, kFormHeight = 10620;
constexpr double kMinWidth = 4635, kMinHeight = 5000;
constexpr double kButtonGapRight = 80, kButtonGap = 40;

// Every event handler of the window reports a raised error as the standard message and goes on.
inline const platform::FormHandlers guarded(kForm);

}  // namespace stopstatus::frm_main
