// File helpers of the start-up: the version text of a program file.
#pragma once

#include <QString>

namespace app {

// The FileVersion text of a program file's version resource. normalise: the part after the
// last "." becomes a plain integer ("1.0.0.012" -> "1.0.0.12"); otherwise that part and its
// "." are dropped ("1.0.0.12" -> "1.0.0"). A file without version information gives empty
// text, after the standard error message unless silent is set; damaged version information is
// reported whatever silent says.
QString GetFileVer(const QString& path, bool normalise, bool silent);

}  // namespace app
