#include "net/json.h"

#include "platform/AppError.h"
#include "util/cStringBuilder.h"

namespace net {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
// Deeper nesting than any settings file needs; it keeps hostile input from exhausting the stack.
constexpr int kMaxDepth = 200;
// How much of the text a log line quotes. A fixed excerpt keeps the log in proportion to the
// text: a line per bad value that quoted all the rest of the text would grow with its square.
constexpr qsizetype kExcerpt = 20;

QString g_errors;
int g_depth = 0;

void logError(const QString& line) { g_errors += line + kCrLf; }

bool within(const QString& text, qsizetype pos) { return pos >= 1 && pos <= text.size(); }
// The character at a 1-based position; a NUL character past the end.
QChar at(const QString& text, qsizetype pos) { return within(text, pos) ? text[pos - 1] : QChar(); }
QString mid(const QString& text, qsizetype pos, qsizetype n = -1) {
    return pos > text.size() ? QString() : text.mid(pos - 1, n);
}
// The text from a position on, as a log line quotes it.
QString excerpt(const QString& text, qsizetype pos) { return mid(text, pos, kExcerpt); }

class DepthGuard {
public:
    explicit DepthGuard(qsizetype pos) {
        if (g_depth >= kMaxDepth)
            throw JsonTooDeep(pos);
        ++g_depth;
    }
    ~DepthGuard() { --g_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

bool isKeyBlank(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t') ||
           c == QLatin1Char(' ');
}

bool isNumberChar(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
           c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('e') || c == QLatin1Char('E');
}

// Value of the leading hexadecimal digits; no digits give 0.
char16_t leadingHex(const QString& digits) {
    char16_t value = 0;
    for (QChar c : digits) {
        const int d =
            c.unicode() < 128 ? QByteArrayView("0123456789abcdef").indexOf(char(c.toLower().unicode())) : -1;
        if (d < 0)
            break;
        value = char16_t(value * 16 + d);
    }
    return value;
}

enum class Quoting { Text, Key };

// A text or key in double quotes, written so that it is valid JSON and reads back exactly:
// quotes, backslashes and control characters escaped, and a surrogate without its partner as
// an escape (it has no UTF-8 form). The key reader drops blanks and takes "'" for a quote
// even inside double quotes, so in keys those are escaped too. Everything else, Hangul
// included, is written as it is.
QString quoted(const QString& text, Quoting quoting) {
    const auto unicodeEscape = [](char16_t c) {
        return QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
    };
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); continue;
        case '\\': out += QLatin1String("\\\\"); continue;
        case '\b': out += QLatin1String("\\b"); continue;
        case '\f': out += QLatin1String("\\f"); continue;
        case '\n': out += QLatin1String("\\n"); continue;
        case '\r': out += QLatin1String("\\r"); continue;
        case '\t': out += QLatin1String("\\t"); continue;
        case ' ':
        case '\'':
            if (quoting == Quoting::Key) {
                out += unicodeEscape(c.unicode());
                continue;
            }
            break;
        default: break;
        }
        const bool paired = c.isHighSurrogate()
                                ? i + 1 < text.size() && text[i + 1].isLowSurrogate()
                                : c.isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate();
        if (c.unicode() < 0x20 || (c.isSurrogate() && !paired))
            out += unicodeEscape(c.unicode());
        else
            out += c;
    }
    out += QLatin1Char('"');
    return out;
}

// The escape whose letter is at `pos` (just past the backslash), as the reader takes it: the
// characters it stands for, with `pos` moved past it. An unknown letter stands for nothing and
// stays to be read as an ordinary character.
QString readEscape(const QString& text, qsizetype& pos) {
    const char16_t e = within(text, pos) ? text[pos - 1].unicode() : 0;
    switch (e) {
    case '"':
    case '\\':
    case '/':
    case '\'': ++pos; return QString(QChar(e));
    case 'b': ++pos; return QStringLiteral("\b");
    case 'f': ++pos; return QStringLiteral("\f");
    case 'n': ++pos; return QStringLiteral("\n");
    case 'r': ++pos; return QStringLiteral("\r");
    case 't': ++pos; return QStringLiteral("\t");
    case 'u': {
        ++pos;
        const QChar c(leadingHex(mid(text, pos, 4)));
        pos += 4;
        return QString(c);
    }
    default: return QString();
    }
}
}  // namespace

const QString& JsonErrors() { return g_errors; }

std::optional<JsonValue> JsonParse(const QString& text) {
    g_errors.clear();
    g_depth = 0;
    qsizetype pos = 1;
    JsonSkipBlank(text, pos);
    const QChar c = at(text, pos);
    try {
        if (within(text, pos) && c == QLatin1Char('{'))
            return JsonParseObject(text, pos);
        if (within(text, pos) && c == QLatin1Char('['))
            return JsonParseArray(text, pos);
    } catch (const JsonTooDeep& e) {
        logError(e.description() + QStringLiteral(" at position %1 : ").arg(e.position()) +
                 excerpt(text, e.position()));
        return std::nullopt;
    }
    g_errors = QStringLiteral("Invalid JSON");
    return std::nullopt;
}

void JsonSkipBlank(const QString& text, qsizetype& pos) {
    bool inComment = false, inBlock = false, pending = false;
    for (; within(text, pos); ++pos) {
        const char16_t c = text[pos - 1].unicode();
        if (c == '\r' || c == '\n') {
            if (!inBlock)
                inComment = pending = false;
        } else if (c == '\t' || c == ' ' || c == '(' || c == ')') {
            // blank
        } else if (c == '/') {
            if (inBlock) {
                if (pending)
                    inBlock = inComment = pending = false;
            } else if (pending) {
                inComment = true;
                pending = false;
            } else {
                pending = true;
                inComment = inBlock = false;
            }
        } else if (c == '*') {
            if (pending) {
                inComment = inBlock = true;
                pending = false;
            } else {
                pending = true;
            }
        } else if (!inComment) {
            return;
        }
    }
}

JsonValue JsonParseObject(const QString& text, qsizetype& pos) {
    JsonValue dict = JsonValue::dictionary();
    JsonSkipBlank(text, pos);
    if (!within(text, pos) || text[pos - 1] != QLatin1Char('{')) {
        logError(QStringLiteral("Invalid Object at position %1 : %2").arg(pos).arg(excerpt(text, pos)));
        return dict;
    }
    ++pos;
    for (;;) {
        JsonSkipBlank(text, pos);
        const QChar c = at(text, pos);
        if (within(text, pos) && c == QLatin1Char('}')) {
            ++pos;
            return dict;
        }
        if (within(text, pos) && c == QLatin1Char(',')) {
            ++pos;
            JsonSkipBlank(text, pos);
        } else if (!within(text, pos)) {
            logError(QStringLiteral("Missing '}': ") + text.right(kExcerpt));
            return dict;
        }
        QString key;
        try {
            key = JsonParseKey(text, pos);
            dict.add(key, JsonParseValue(text, pos));
        } catch (const JsonTooDeep&) {
            throw;
        } catch (const platform::AppError& e) {
            logError(e.description() + QStringLiteral(": ") + key);
            return dict;
        }
    }
}

JsonValue JsonParseArray(const QString& text, qsizetype& pos) {
    JsonValue list = JsonValue::collection();
    JsonSkipBlank(text, pos);
    if (!within(text, pos) || text[pos - 1] != QLatin1Char('[')) {
        logError(QStringLiteral("Invalid Array at position %1 : %2").arg(pos).arg(excerpt(text, pos)));
        return list;
    }
    ++pos;
    for (;;) {
        JsonSkipBlank(text, pos);
        const QChar c = at(text, pos);
        if (within(text, pos) && c == QLatin1Char(']')) {
            ++pos;
            return list;
        }
        if (within(text, pos) && c == QLatin1Char(',')) {
            ++pos;
            JsonSkipBlank(text, pos);
        } else if (!within(text, pos)) {
            logError(QStringLiteral("Missing ']': ") + text.right(kExcerpt));
            return list;
        }
        const qsizetype before = pos;
        try {
            JsonValue item = JsonParseValue(text, pos);
            // A bad true/false/null is logged by its reader and consumes nothing; reading it
            // again would never end, so the array stops there.
            if (pos == before && within(text, pos))
                return list;
            list.append(std::move(item));
        } catch (const JsonTooDeep&) {
            throw;
        } catch (const platform::AppError& e) {
            logError(e.description() + QStringLiteral(": ") + excerpt(text, pos));
            return list;
        }
    }
}

JsonValue JsonParseValue(const QString& text, qsizetype& pos) {
    JsonSkipBlank(text, pos);
    if (!within(text, pos))
        return JsonParseNumber(text, pos);
    switch (text[pos - 1].unicode()) {
    case '{': {
        DepthGuard guard(pos);
        return JsonParseObject(text, pos);
    }
    case '[': {
        DepthGuard guard(pos);
        return JsonParseArray(text, pos);
    }
    case '"':
    case '\'': return JsonParseString(text, pos);
    case 't':
    case 'f': return JsonParseBoolean(text, pos);
    case 'n': return JsonParseNull(text, pos);
    default: return JsonParseNumber(text, pos);
    }
}

JsonValue JsonParseString(const QString& text, qsizetype& pos) {
    JsonSkipBlank(text, pos);
    const QChar quote = at(text, pos);
    ++pos;
    // One builder for every string: a fresh one would allocate and fill a whole chunk each time.
    static thread_local util::cStringBuilder sb;
    sb.Remove(0, sb.Length());
    const auto collected = [&] {
        QString s = sb.toString();
        sb.Remove(0, sb.Length());
        sb.HeapMinimize();  // a long string leaves no more than one chunk behind
        return JsonValue(s);
    };
    qsizetype runStart = pos;  // start of the plain characters not yet appended
    auto flush = [&] {
        if (pos > runStart)
            sb.Append(text.mid(runStart - 1, pos - runStart));
    };
    while (within(text, pos)) {
        const QChar c = text[pos - 1];
        if (c == quote) {
            flush();
            ++pos;
            return collected();
        }
        if (c != QLatin1Char('\\')) {
            ++pos;
            continue;
        }
        flush();
        ++pos;
        const QString escaped = readEscape(text, pos);
        if (!escaped.isEmpty())
            sb.Append(escaped);
        runStart = pos;
    }
    flush();
    return collected();  // unterminated: ends with the text
}

JsonValue JsonParseNumber(const QString& text, qsizetype& pos) {
    JsonSkipBlank(text, pos);
    const qsizetype start = pos;
    for (; within(text, pos); ++pos) {
        if (!isNumberChar(text[pos - 1]))
            return JsonValue(JsonDecimal::parse(mid(text, start, pos - start)));
    }
    return JsonValue();  // cut off by the end of the input
}

JsonValue JsonParseBoolean(const QString& text, qsizetype& pos) {
    if (mid(text, pos, 4) == QLatin1String("true")) {
        pos += 4;
        return JsonValue(true);
    }
    if (mid(text, pos, 5) == QLatin1String("false")) {
        pos += 5;
        return JsonValue(false);
    }
    logError(QStringLiteral("Invalid Boolean at position %1 : %2").arg(pos).arg(excerpt(text, pos)));
    return JsonValue(false);
}

JsonValue JsonParseNull(const QString& text, qsizetype& pos) {
    if (mid(text, pos, 4) == QLatin1String("null")) {
        pos += 4;
        return JsonValue::null();
    }
    logError(QStringLiteral("Invalid null value at position %1 : %2").arg(pos).arg(excerpt(text, pos)));
    return JsonValue();
}

QString JsonParseKey(const QString& text, qsizetype& pos) {
    JsonSkipBlank(text, pos);
    bool inDouble = false, inSingle = false;
    QString key;
    while (within(text, pos)) {
        const QChar c = text[pos - 1];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            ++pos;
            bool& flag = c == QLatin1Char('"') ? inDouble : inSingle;
            flag = !flag;
            if (!flag) {
                JsonSkipBlank(text, pos);
                if (!within(text, pos) || text[pos - 1] != QLatin1Char(':')) {
                    logError(QStringLiteral("Invalid Key at position %1 : %2").arg(pos).arg(key));
                    return key;
                }
            }
        } else if (c == QLatin1Char(':')) {
            ++pos;
            if (!inDouble && !inSingle)
                return key;
            key += c;
        } else if (c == QLatin1Char('\\') && (inDouble || inSingle)) {
            // Escapes count in quoted keys as in texts, so that every key the writer writes
            // reads back as it was.
            ++pos;
            key += readEscape(text, pos);
        } else {
            ++pos;
            if (!isKeyBlank(c))
                key += c;
        }
    }
    return key;
}

QString JsonToText(const JsonValue& value) {
    switch (value.kind()) {
    case JsonValue::Kind::Dictionary: {
        QString out = QStringLiteral("{");
        const QStringList keys = value.keys();
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (i > 0)
                out += QLatin1Char(',');
            out +=
                quoted(keys[i], Quoting::Key) + QStringLiteral(": ") + JsonToText(value.items()[size_t(i)]);
        }
        return out + QLatin1Char('}');
    }
    case JsonValue::Kind::Collection: {
        QString out = QStringLiteral("[");
        for (size_t i = 0; i < value.items().size(); ++i) {
            if (i > 0)
                out += QLatin1Char(',');
            out += JsonToText(value.items()[i]);
        }
        return out + QLatin1Char(']');
    }
    case JsonValue::Kind::Text: return quoted(value.toText(), Quoting::Text);
    case JsonValue::Kind::Boolean: return value.isTrue() ? QStringLiteral("true") : QStringLiteral("false");
    case JsonValue::Kind::Null: return QStringLiteral("null");
    case JsonValue::Kind::Number: return value.number().toString();
    // JSON has no "no value"; written as nothing it left invalid text such as {"a": }.
    case JsonValue::Kind::Empty: return QStringLiteral("null");
    }
    return QString();
}

}  // namespace net
