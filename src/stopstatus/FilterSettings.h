// The main window's three remembered filters, in the per-user settings store
// (application = the application title, section "Config"), each the decimal text of a small integer.
#pragma once

#include <QString>

namespace stopstatus {

struct FilterSetting {
    const char* key;
    int defaultValue;
    int maxValue;  // values run from 0 to this
};

inline constexpr FilterSetting kStopExceptSetting{"중지제외여부", 1, 2};   // cmbStopExcept list index
inline constexpr FilterSetting kProcessedSetting{"처리여부", 0, 2};        // cmbYn list index
inline constexpr FilterSetting kThreeMonthSetting{"3개월이내건만", 0, 1};  // chk3MonthLimit value

// The remembered value; absent, not a whole number or out of range gives the default, so a
// damaged store never leaves a combo box without a selection.
int LoadFilterSetting(const QString& application, const FilterSetting& setting);
void SaveFilterSetting(const QString& application, const FilterSetting& setting, int value);

}  // namespace stopstatus
