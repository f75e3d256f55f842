// A temporary folder that is removed with its content when the object goes.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace support {

class TempFolder {
public:
    TempFolder() : dir_(QDir::tempPath() + QStringLiteral("/veltorin-test-XXXXXX")) {}
    QString path() const { return dir_.path(); }
    QString path(const QString& relative) const { return QDir(dir_.path()).filePath(relative); }

private:
    QTemporaryDir dir_;
};

// Points the program folder at a fresh temporary folder for the life of the object.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const { return folder_.path(); }
    QString path(const QString& relative) const { return folder_.path(relative); }

private:
    TempFolder folder_;
    QString previous_;
};

}  // namespace support
