// Number formats shared by the screens: "#,##0"-style format texts and formatting with them.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

namespace util {

// "#,##0", "0.##", "#,###"... : a "0" digit when ZeroDigit or Decimals > 0 (else "#"), thousands
// grouping when Thousands, then Decimals optional decimal places.
QString GetDecFormat(int16_t Decimals, bool Thousands, bool ZeroDigit);

// The value in the format of GetDecFormat, rounded half away from zero; whole values get no
// decimal places, a trailing "." is dropped, and 0 gives "" unless ShowZero.
// FormatDecimal(1234.75, 0, true, true) == "1,235".
QString FormatDecimal(double Value, int16_t Decimals, bool Thousands, bool ShowZero);

// A number's text with "," between each three digits of its whole part: "-1234567.891" gives
// "-1,234,567.891". A sign before the digits and everything after them stay as they are.
QString GroupThousands(QStringView number);

// The value formatted with a pattern of "0", "#", "," and ".": "0" a digit always shown, "#" a
// digit shown when significant, "," anywhere in the whole part groups by thousands.
QString FormatNumber(double value, const QString& pattern);

}  // namespace util
