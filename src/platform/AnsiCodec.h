// The system ANSI code page: code page 949 (Korean) outside Windows, the system's own on Windows.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

QByteArray ToAnsi(const QString& text);      // a character the code page lacks becomes '?'
QString FromAnsi(const QByteArray& bytes);   // a byte sequence the code page lacks becomes U+FFFD
QString FromAnsi(const char* bytes, qsizetype length);

// Converters for a named character set ("utf8mb4", "euckr", "latin1", "cp949", ...),
// as the MySQL client library names them.
QByteArray EncodeCharset(const QString& text, const QByteArray& mysqlCharset);
QString DecodeCharset(const char* bytes, qsizetype length, const QByteArray& mysqlCharset);

}  // namespace platform
