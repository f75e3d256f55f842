/*
 * Answers questions about the program itself from sources taken in turn: a folder set through
 * setProgramFolder, then the running QCoreApplication, then the built-in constants when no
 * application object exists yet.
 */
#include "platform/AppInfo.h"

#include "BuiltIn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {
// Empty means "not set", so setProgramFolder with an empty string goes back to the default.
QString g_programFolder;
}

QString AppInfo::programFolder() {
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists, the current directory stands in.
    return QDir::currentPath();
}

void AppInfo::setProgramFolder(const QString& folder) { g_programFolder = folder; }

QString AppInfo::programPath(const QString& relative) { return QDir(programFolder()).filePath(relative); }

QString AppInfo::exeName() {
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QString::fromLatin1(builtin::kAppName);
}

QString AppInfo::exeFileName() {
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QString::fromLatin1(builtin::kAppName);
}

QString AppInfo::title() { return QString::fromLatin1(builtin::kAppName); }

int AppInfo::versionMajor() { return builtin::kVersionMajor; }
int AppInfo::versionMinor() { return builtin::kVersionMinor; }
int AppInfo::versionRevision() { return builtin::kVersionRevision; }

}  // namespace platform
