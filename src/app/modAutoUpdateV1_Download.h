// The internet and process calls of the auto-update launcher.
#pragma once

#include "platform/ServerWait.h"

#include <QString>

namespace app {

// Up to the first 20 bytes of a resource, fetched fresh past every cache, as text in the ANSI
// code page; empty text on any failure, an error status included. outcome, when given, says
// whether the user gave up waiting for the server (the empty text is then no failure).
QString ReadUrlText(const QString& url, platform::WaitOutcome* outcome = nullptr);

// Downloads a resource into a file; true on success. The file is replaced only by a complete
// download with a success status, so a failure leaves the previous file in place.
bool DownloadUrlToFile(const QString& url, const QString& path);

// Starts a program with its parameter text in a working folder and waits, without limit and
// without pumping messages, until it ends. Window state: hidden, else minimised without
// activation, else normal. False when the program could not be started.
bool RunAndWait(const QString& file, const QString& parameters, const QString& workingFolder, bool hidden,
                bool minimised);

// Starts a program and does not wait; its window minimised with focus. False when it could not start.
bool StartDetachedMinimised(const QString& file, const QString& parameters, const QString& workingFolder);

// Lets a downloaded program run: outside Windows a file needs execute permission for that.
void MakeExecutable(const QString& path);

}  // namespace app
