/*
 * Keeps the version checker and the file changer current from the update server, runs the checker,
 * and hands a new build to the file changer. AutoUpdaterSelfUpdate compares the local checker's
 * build with the number in the server's _lastver.txt and downloads both helpers when the server's
 * number is higher. It also sets g_updateBaseUrl, which downloadProgram and UpdateBaseUrl read, so
 * it has to run first. RunAutoUpdate then runs the checker and, when a New_ copy of the program
 * appears, starts the file changer and ends the process. After each step wrapped in resumeNext,
 * the code goes on with whatever values that step left.
 */
#include "app/modAutoUpdateV1_Launcher.h"

#include "app/mdlFile.h"
#include "app/modAutoUpdateV1_Download.h"
#include "app/modMain.h"
#include "platform/AppError.h"
#include "platform/AppInfo.h"
#include "platform/Process.h"
#include "platform/ServerWait.h"
#include "platform/UiService.h"
#include "util/VbConvert.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace app {

namespace {

const QString kModule = QStringLiteral("modAutoUpdateV1_Launcher");
// Empty until AutoUpdaterSelfUpdate sets it; file names are appended straight after its trailing
// slash.
QString g_updateBaseUrl;

QString inProgramFolder(const QString& name) {
    return QDir(platform::AppInfo::programFolder()).filePath(name);
}

bool isFile(const QString& path) { return QFileInfo(path).isFile(); }

// The checker's own build: the last part of its FileVersion; "0" without a local checker.
QString localCheckerBuild() {
    const QString checker = inProgramFolder(QString::fromLatin1(kCheckerFile));
    if (!isFile(checker))
        return QStringLiteral("0");
    const QString version = GetFileVer(checker, true, true);
    return version.mid(version.lastIndexOf(QLatin1Char('.')) + 1);
}

bool downloadProgram(const QString& name) {
    const QString target = inProgramFolder(name);
    // A failed download returns before MakeExecutable and leaves the old file in place.
    if (!DownloadUrlToFile(g_updateBaseUrl + name, target))
        return false;
    MakeExecutable(target);
    return true;
}

}  // namespace

QString UpdateBaseUrlFor(const QString& host) {
    return QStringLiteral("http://") + host + QStringLiteral("/download/") +
           QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("자동업데이트_v1"))) + QLatin1Char('/');
}

QString UpdateBaseUrl() { return g_updateBaseUrl; }

bool AutoUpdaterSelfUpdate() {
    const QString procedure = QStringLiteral("AutoUpdaterSelfUpdate");
    const platform::ReportAndGoOn resumeNext(procedure, kModule);
    const QString checker = QString::fromLatin1(kCheckerFile);
    // Stays "0" when reading the local build throws, so any server build above 0 leads to a
    // download.
    QString localBuild = QStringLiteral("0");
    resumeNext([&] { localBuild = localCheckerBuild(); });
    resumeNext([&] { g_updateBaseUrl = UpdateBaseUrlFor(UpdateServerHost); });

    QString latestText;
    platform::WaitOutcome read = platform::WaitOutcome::Done;
    resumeNext([&] {
        latestText = ReadUrlText(g_updateBaseUrl + QFileInfo(checker).completeBaseName() +
                                     QStringLiteral("_lastver.txt"),
                                 &read);
    });
    if (util::Trim(latestText).isEmpty()) {
        if (read == platform::WaitOutcome::Cancelled)  // the user gave up waiting: no update, no message
            return false;
        platform::ui().msgBox(checker + QStringLiteral("의 최신버전 정보를 읽어올 수 없습니다!"),
                              platform::kCritical, platform::AppInfo::title());
        return false;
    }

    // A build number that can't be read (too long for an integer) counts as 0: nothing is
    // downloaded on the strength of it.
    double latestBuild = 0;
    resumeNext([&] { latestBuild = util::CLng(util::Val(latestText)); });
    // Example: local "12" against latest 13 downloads; local 13 or higher returns true without
    // downloading.
    if (util::Val(localBuild) >= latestBuild)
        return true;

    bool ok = false;
    resumeNext([&] { ok = downloadProgram(checker); });
    if (!ok)
        return false;
    ok = false;
    // The file changer is fetched only after the checker came down, and a failure of either
    // returns false.
    resumeNext([&] { ok = downloadProgram(QString::fromLatin1(kFileChangerFile)); });
    return ok;
}

bool RunAutoUpdate(bool SkipSelfUpdate) {
    const QString procedure = QStringLiteral("RunAutoUpdate");
    const platform::ReportAndGoOn resumeNext(procedure, kModule);
    const QString folder = platform::AppInfo::programFolder();
    const QString program = platform::AppInfo::exeFileName();
    const QString newProgram = QStringLiteral("New_") + program;

    if (!SkipSelfUpdate) {
        bool current = false;
        resumeNext([&] { current = AutoUpdaterSelfUpdate(); });
        // When the helpers could not be made current, start-up goes on with the running build.
        if (!current)
            return false;
    }
    if (!isFile(inProgramFolder(program)))
        return false;

    resumeNext([&] {
        // Example: revision 5 and program "app.exe" give the parameter text "5;app.exe".
        const QString parameters =
            QString::number(platform::AppInfo::versionRevision()) + QLatin1Char(';') + program;
        // The checker's result is not used; whether the New_ copy exists decides what happens
        // next.
        RunAndWait(inProgramFolder(QString::fromLatin1(kCheckerFile)), parameters, folder, false, false);
    });
    if (!isFile(inProgramFolder(newProgram)))
        return false;

    const QString changer = inProgramFolder(QString::fromLatin1(kFileChangerFile));
    // Without the file changer, the message names its path, the program folder opens in the shell,
    // and the process ends.
    if (!isFile(changer)) {
        platform::ui().msgBox(QStringLiteral("파일교체 프로그램을 찾을 수 없습니다.\r\n\r\n") +
                                  QDir::toNativeSeparators(changer),
                              platform::kOkOnly, platform::AppInfo::title());
        platform::ui().openWithShell(folder);
        platform::EndProcess(0);
    }

    // The file changer gets bare file names; it runs in the program folder so that they name
    // the files there.
    resumeNext([&] {
        // Example: "app.exe;New_app.exe". A failed start is thrown as file-not-found for
        // resumeNext, and the process still ends below.
        if (!StartDetachedMinimised(changer, program + QLatin1Char(';') + newProgram, folder))
            throw platform::AppError(platform::kErrFileNotFound, procedure);
    });
    platform::EndProcess(0);
}

}  // namespace app
