// What the program knows about itself: folder, executable name, title and version.
#pragma once

#include <QString>

namespace platform {

class AppInfo {
public:
    // The folder of the executable; tests point it at a temporary folder.
    static QString programFolder();
    static void setProgramFolder(const QString& folder);  // empty: back to the executable's folder
    // A path inside the program folder ("log", "FormIni/FrmMain.ini", ...).
    static QString programPath(const QString& relative);

    // The executable's name without folder or extension.
    static QString exeName();
    // The executable's file name as it lies in the folder ("Veltorin.exe" on Windows).
    static QString exeFileName();
    // The application's title ("Veltorin").
    static QString title();

    static int versionMajor();
    static int versionMinor();
    static int versionRevision();
};

}  // namespace platform
