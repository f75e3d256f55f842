// What a screen reader hears of a control that shows a value: what the control is (its
// accessible name) and, beside it, what it shows (its accessible value). Qt reads a label's
// accessible name in place of its text, so a label named for what it is ("오늘 날짜") would no
// longer say the date it shows; here a label's value is always its text, and its name is its
// accessible name where one is set, otherwise its text. A widget that draws a value of its own (a
// chart) says it through AccessibleValue.
#pragma once

#include <QAccessible>
#include <QString>

namespace platform {

class AccessibleValue {
public:
    virtual ~AccessibleValue() = default;
    // The value as a screen reader should read it.
    virtual QString accessibleValue() const = 0;
    virtual QAccessible::Role accessibleRole() const { return QAccessible::Client; }
};

// Puts the interfaces above in place for every label and AccessibleValue widget; once, before
// the first window is made (the program's main and the widget tests' main do).
void InstallAccessibleValues();

}  // namespace platform
