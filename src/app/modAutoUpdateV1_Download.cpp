/*
 * Wraps the HTTP client and QProcess for the updater: a short uncached text read, a whole-file
 * download, and two ways to start a program. prepare gives both start functions the same setup, in
 * which the parameter text reaches the program unsplit. On Windows the window state goes in
 * through the process's startup info; elsewhere it is not used.
 */
#include "app/modAutoUpdateV1_Download.h"

#include "net/HttpClient.h"
#include "platform/AnsiCodec.h"

#include <QFile>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace app {

namespace {

// Only this many bytes are read, and a longer answer is cut off there.
constexpr qsizetype kReadUrlTextBytes = 20;

// The parameter text goes to the program as one command-line tail, as the shell hands it over.
void prepare(QProcess& process, const QString& file, const QString& parameters, const QString& workingFolder,
             [[maybe_unused]] int showWindow) {
    process.setProgram(file);
    process.setWorkingDirectory(workingFolder);
#ifdef Q_OS_WIN
    // The text goes onto the command line as it stands, with no quoting added.
    process.setNativeArguments(parameters);
    // The show value takes effect only together with STARTF_USESHOWWINDOW, so both are set here.
    process.setCreateProcessArgumentsModifier([showWindow](QProcess::CreateProcessArguments* args) {
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = WORD(showWindow);
    });
#else
    // Elsewhere the whole text becomes a single argument, and empty text gives no argument at all.
    if (!parameters.isEmpty())
        process.setArguments({parameters});
#endif
}

#ifdef Q_OS_WIN
constexpr int kShowHidden = SW_HIDE, kShowMinNoActive = SW_SHOWMINNOACTIVE, kShowNormal = SW_SHOWNORMAL,
              kShowMinimized = SW_SHOWMINIMIZED;
#else
constexpr int kShowHidden = 0, kShowMinNoActive = 7, kShowNormal = 1, kShowMinimized = 2;
#endif

}  // namespace

QString ReadUrlText(const QString& url, platform::WaitOutcome* outcome) {
    net::HttpRequestOptions options;
    options.userAgent = "VB OpenUrl";
    options.forceFresh = true;
    options.maxBytes = kReadUrlTextBytes;
    const net::HttpResponse response = net::HttpClient().get(url, options);
    // Set before the status check, so a cancelled wait is reported even though the text is empty.
    if (outcome)
        *outcome = response.cancelled ? platform::WaitOutcome::Cancelled : platform::WaitOutcome::Done;
    // An error page is no answer: its first bytes must not read as a build number.
    if (!response.ok || response.status < 200 || response.status > 299)
        return QString();
    return platform::FromAnsi(response.body);
}

bool DownloadUrlToFile(const QString& url, const QString& path) {
    net::HttpRequestOptions options;
    options.forceFresh = true;  // update files are never taken from a cache
    return net::HttpClient().downloadToFile(url, path, options);
}

bool RunAndWait(const QString& file, const QString& parameters, const QString& workingFolder, bool hidden,
                bool minimised) {
    QProcess process;
    prepare(process, file, parameters, workingFolder,
            hidden      ? kShowHidden
            : minimised ? kShowMinNoActive
                        : kShowNormal);
    // Nobody reads the program's output; it must not fill a pipe.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    // With -1 there is no time limit, so false means only that the start failed.
    if (!process.waitForStarted(-1))
        return false;
    // The exit code is not looked at; true says that the program started and has ended.
    process.waitForFinished(-1);
    return true;
}

bool StartDetachedMinimised(const QString& file, const QString& parameters, const QString& workingFolder) {
    QProcess process;
    prepare(process, file, parameters, workingFolder, kShowMinimized);
    // Detached, the program keeps running after this QProcess object goes away.
    return process.startDetached();
}

void MakeExecutable([[maybe_unused]] const QString& path) {
#ifndef Q_OS_WIN
    // Adds execute permission for owner, user, group and others to the permissions the file
    // already has.
    QFile file(path);
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser |
                        QFileDevice::ExeGroup | QFileDevice::ExeOther);
#endif
}

}  // namespace app
