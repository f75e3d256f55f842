// The JSON reader and writer of the server-address cache and the address service's replies.
// The reader is lenient (comments, "(" and ")" as blanks, single quotes, unquoted keys, optional
// commas) and never throws: each problem appends a line to JsonErrors() and the reader returns
// what it has built so far. The writer uses a fixed compact spacing.
#pragma once

#include "net/JsonValue.h"
#include "platform/AppError.h"

#include <QString>
#include <optional>

namespace net {

// A dictionary (text starts with "{"), a collection (starts with "["), or nothing.
// Leading blanks and comments are skipped; text after the first complete value is ignored.
// A text nested deeper than the reader allows is refused as a whole: nothing, with one line in
// the log.
std::optional<JsonValue> JsonParse(const QString& text);

// {"ver": 3,"servers": [{"name": "a","host": "b"}]}: a blank after each key's colon only.
// Whatever the reader built, the text is valid JSON and reads back as the same value, except
// that the empty value (a number cut off by the end of the text), which JSON can't express,
// is written as null.
QString JsonToText(const JsonValue& value);

// The error log of the last JsonParse: one line per problem, each ending with CR LF.
const QString& JsonErrors();

// Raised by JsonParseValue past the nesting limit (error 28). No object or array catches it: the
// whole parse ends at once, so a text of millions of "[" costs no more than its own size.
class JsonTooDeep : public platform::AppError {
public:
    explicit JsonTooDeep(qsizetype position)
        : AppError(platform::kErrOutOfStack, QStringLiteral("json")), position_(position) {}
    qsizetype position() const { return position_; }  // of the bracket one level too deep

private:
    qsizetype position_;
};

// The reader's steps. Each works on the whole text and a shared 1-based position that it
// advances past what it consumed; reading stops where the position passes the end.
// JsonParseValue and JsonParseNumber raise platform::AppError when a number can't be converted
// (13, or 6 when too large); the enclosing object or array catches it, logs it and stops
// reading. Past the nesting limit JsonParseValue raises JsonTooDeep (see above).
JsonValue JsonParseObject(const QString& text, qsizetype& pos);
JsonValue JsonParseArray(const QString& text, qsizetype& pos);
JsonValue JsonParseValue(const QString& text, qsizetype& pos);
JsonValue JsonParseString(const QString& text, qsizetype& pos);
JsonValue JsonParseNumber(const QString& text, qsizetype& pos);
JsonValue JsonParseBoolean(const QString& text, qsizetype& pos);
JsonValue JsonParseNull(const QString& text, qsizetype& pos);
QString JsonParseKey(const QString& text, qsizetype& pos);
void JsonSkipBlank(const QString& text, qsizetype& pos);

}  // namespace net
