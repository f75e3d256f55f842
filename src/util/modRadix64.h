// Base64 decoding of the stored credentials.
#pragma once

#include <QString>

namespace util {

// Base64 text (RFC 4648 alphabet, "=" padding) back into text; a character outside the alphabet
// shows the overflow error and gives "".
QString DecodeStr(const QString& text);

}  // namespace util
