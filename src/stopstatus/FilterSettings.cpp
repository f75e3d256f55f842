/*
 * Keeps one remembered filter as decimal text under "Config" in the given application's settings.
 * A load that gives no whole number in 0..maxValue falls back to the setting's default.
 */
#include "stopstatus/FilterSettings.h"

#include "platform/Settings.h"

namespace stopstatus {

namespace {
const QString kSection = QStringLiteral("Config");
}

int LoadFilterSetting(const QString& application, const FilterSetting& setting) {
    const QString text =
        platform::GetSetting(application, kSection, QString::fromUtf8(setting.key)).trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    // For example, "3" stored for a setting whose maxValue is 2 loads as its default.
    if (!ok || value < 0 || value > setting.maxValue)
        return setting.defaultValue;
    return value;
}

void SaveFilterSetting(const QString& application, const FilterSetting& setting, int value) {
    platform::SaveSetting(application, kSection, QString::fromUtf8(setting.key), QString::number(value));
}

}  // namespace stopstatus
