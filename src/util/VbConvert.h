// The platform's conversions from text to numbers, as the program's data relies on them.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

namespace util {

// The leading number of a text: blanks are skipped, "&H"/"&O" prefixes read hex and octal,
// and reading stops at the first character that can't continue the number ("12abc" -> 12,
// "abc" -> 0, " 1 2" -> 12).
double Val(QStringView text);

// True when the whole text (blanks around it allowed) is a number.
bool IsNumeric(const QString& text);

// Rounds half to even into the type's range; raises error 6 (overflow) outside it.
int16_t CInt(double value);
int32_t CLng(double value);

// The platform's Trim: blanks (spaces only) around the text go; tabs and line breaks stay.
QString Trim(const QString& text);

// The shortest decimal text of a number ("0.016", "3", "-2.5").
QString NumberText(double value);

}  // namespace util
