// Runs the build machine's Python (/usr/bin/python3 with Debian's modules, such as xlrd) for the
// checks that read what the program wrote with an independent reader. A Windows test program
// under Wine can't start a Linux program, so there the request goes over loopback to the small
// service that scripts/windows-test runs (scripts/lib/host-python-bridge.py), named by
// VELTORIN_HOST_PYTHON; Windows paths among the arguments are handed over as the host's paths.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace support {

struct HostPythonRun {
    bool available = true;  // false: no way to the host's Python here (the check is skipped)
    bool finished = false;  // ran and exited (with any code)
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

HostPythonRun RunHostPython(const QStringList& args, const QByteArray& input = {}, int timeoutMs = 120000);

}  // namespace support
