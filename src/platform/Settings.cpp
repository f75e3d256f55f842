#include "platform/Settings.h"

#include <QSettings>

namespace platform {

namespace {
// The same place the platform keeps settings of programs written for it.
constexpr char kOrganization[] = "VB and VBA Program Settings";

QSettings store(const QString& application) {
#ifdef Q_OS_WIN
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kOrganization),
                     application);
#else
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(kOrganization),
                     application);
#endif
}

QString path(const QString& section, const QString& key) {
    return section + QLatin1Char('/') + key;
}
}  // namespace

QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue) {
    QSettings s = store(application);
    const QVariant v = s.value(path(section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

void SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& value) {
    QSettings s = store(application);
    s.setValue(path(section, key), value);
    s.sync();
}

void DeleteSetting(const QString& application, const QString& section, const QString& key) {
    QSettings s = store(application);
    s.remove(path(section, key));
    s.sync();
}

}  // namespace platform
