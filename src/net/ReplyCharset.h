// The text of an HTTP reply, decoded by the character set its Content-Type declares.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace net {

// The charset parameter of a Content-Type value ("application/json; charset=euc-kr" gives
// "euc-kr"), or empty text when there is none.
QByteArray CharsetOf(const QByteArray& contentType);

// The body as text, by the declared character set; UTF-8 when none is declared (a byte-order
// mark skipped). Korean labels ("euc-kr", "ks_c_5601-1987", ...) are read as code page 949, the
// superset that Korean servers actually send under them. Nothing when the declared set is
// unknown: the text is not guessed.
std::optional<QString> DecodeReplyText(const QByteArray& body, const QByteArray& contentType);

}  // namespace net
