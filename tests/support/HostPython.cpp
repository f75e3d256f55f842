/*
 * Runs python3 with the given arguments and standard input, and returns its exit code, output and
 * error text as a HostPythonRun. Elsewhere than Windows it starts the program directly. On Windows
 * it posts a JSON request to the service whose URL is in VELTORIN_HOST_PYTHON, and decodes the
 * base64 output from the reply. Without that variable the run is marked unavailable so that the
 * check can be skipped.
 */
#include "support/HostPython.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringConverter>

#include <curl/curl.h>

namespace support {

namespace {

#ifndef _WIN32
// The input is written and the write channel closed before the wait, so a script that reads to the
// end of stdin sees its end.
HostPythonRun runHere(const QStringList& args, const QByteArray& input, int timeoutMs) {
    HostPythonRun run;
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), args);
    p.write(input);
    p.closeWriteChannel();
    // A timeout or a crash leaves finished false while the exit code and output read so far are
    // kept.
    run.finished = p.waitForFinished(timeoutMs) && p.exitStatus() == QProcess::NormalExit;
    run.exitCode = p.exitCode();
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    if (!run.finished)
        run.err += "python3 did not finish: " + p.errorString().toUtf8();
    return run;
}
#else
// libcurl write callback. It appends each piece to the reply, and returning size * count tells
// curl that every byte was taken.
size_t collect(char* data, size_t size, size_t count, void* into) {
    static_cast<QByteArray*>(into)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

// {"args": [...], "stdin": base64} -> {"code": n, "stdout": base64, "stderr": base64}
HostPythonRun runThroughBridge(const QByteArray& url, const QStringList& args, const QByteArray& input,
                               int timeoutMs) {
    HostPythonRun run;
    const QByteArray request = QJsonDocument(QJsonObject{{"args", QJsonArray::fromStringList(args)},
                                                         {"stdin", QString::fromLatin1(input.toBase64())}})
                                   .toJson(QJsonDocument::Compact);
    QByteArray reply;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    const QJsonObject answer = QJsonDocument::fromJson(reply).object();
    // A transport error, a status other than 200, or an answer without "code" leaves finished
    // false. The error text then holds curl's message, the status and the first 500 bytes of the
    // reply.
    if (rc != CURLE_OK || status != 200 || !answer.contains("code")) {
        run.err = "the host's Python service at " + url + " failed: " + curl_easy_strerror(rc) + " (HTTP " +
                  QByteArray::number(status) + ") " + reply.left(500);
        return run;
    }
    run.finished = true;
    run.exitCode = answer.value("code").toInt();
    run.out = QByteArray::fromBase64(answer.value("stdout").toString().toLatin1());
    run.err = QByteArray::fromBase64(answer.value("stderr").toString().toLatin1());
    return run;
}
#endif

}  // namespace

HostPythonRun RunHostPython(const QStringList& args, const QByteArray& input, int timeoutMs) {
#ifdef _WIN32
    // Without the service, available is false and finished stays false.
    const QByteArray url = qgetenv("VELTORIN_HOST_PYTHON");
    if (url.isEmpty()) {
        HostPythonRun run;
        run.available = false;
        run.err = "the build machine's Python can't be started from here (no VELTORIN_HOST_PYTHON service)";
        return run;
    }
    return runThroughBridge(url, args, input, timeoutMs);
#else
    return runHere(args, input, timeoutMs);
#endif
}

}  // namespace support
