#include "platform/Settings.h"

#include <QSettings>

#ifndef Q_OS_WIN
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {
// The same place the platform keeps settings of programs written for it.
constexpr char kOrganization[] = "VB and VBA Program Settings";

#ifndef Q_OS_WIN
// Creates the folder and any missing folder above it, each readable by its owner only.
void makeOwnerOnlyFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (info.exists() || info.isRoot())
        return;
    makeOwnerOnlyFolder(info.absolutePath());
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
}

// The settings hold the remembered password, so the file is its owner's alone, as the registry
// keeps it on Windows, and so is any folder made for it here. The file is made owner-only
// before a value goes in (QSettings replaces the file keeping its mode); a file that an older
// version left readable to others is closed to them.
void prepareOwnerOnly(const QString& file) {
    makeOwnerOnlyFolder(QFileInfo(file).absolutePath());
    const QByteArray path = QFile::encodeName(file);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    else
        ::chmod(path.constData(), 0600);
}
#endif

QSettings store(const QString& application) {
#ifdef Q_OS_WIN
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kOrganization),
                     application);
#else
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(kOrganization),
                     application);
#endif
}

void prepareForWriting([[maybe_unused]] const QSettings& s) {
#ifndef Q_OS_WIN
    prepareOwnerOnly(s.fileName());
#endif
}

QString path(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }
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
    prepareForWriting(s);
    s.setValue(path(section, key), value);
    s.sync();
}

void DeleteSetting(const QString& application, const QString& section, const QString& key) {
    QSettings s = store(application);
    prepareForWriting(s);
    s.remove(path(section, key));
    s.sync();
}

}  // namespace platform
