// Windows profile files ("[section]" lines, then "key=value" lines), with the platform's rules:
// section and key matched without regard to case, the value cut to the buffer size, other lines
// kept as they are, the file created when missing, text in the ANSI code page.
#pragma once

#include <QString>

namespace platform {

// The value of key in section, or defaultValue; at most bufferSize - 1 bytes of it.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                int bufferSize, const QString& filePath);

// Writes key=value into section (both added when missing). False when the file can't be written.
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& filePath);

// The same, for callers that report why: a file that can't be written raises
// AppError(FileErrorNumber(...), source), so a full disk is "Disk full".
void WriteProfileString(const QString& section, const QString& key, const QString& value,
                        const QString& filePath, const QString& source);

}  // namespace platform
