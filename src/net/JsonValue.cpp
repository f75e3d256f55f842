/*
 * Implements a tagged JSON value in which kind_ decides which field means anything. Collections
 * and dictionaries keep their values in items_. A dictionary also keeps keys_, in the same
 * positions as items_. Once a dictionary has more than eight keys, it builds index_, which maps
 * each key to its position. Lookups search keys_ in order until the index exists and use the hash
 * after that. A miss returns one shared static empty value, so chained lookups on missing keys end
 * in that empty value rather than failing.
 */
#include "net/JsonValue.h"

#include "platform/AppError.h"

namespace net {

namespace {
// Small dictionaries, the usual kind, are searched in order; larger ones get a hash index.
constexpr qsizetype kLinearLookupLimit = 8;

// The function-local static lives for the whole process, so references to it stay valid.
const JsonValue& emptyValue() {
    static const JsonValue empty;
    return empty;
}
}  // namespace

JsonValue::JsonValue(bool value) : kind_(Kind::Boolean), bool_(value) {}
JsonValue::JsonValue(const JsonDecimal& value) : kind_(Kind::Number), number_(value) {}
JsonValue::JsonValue(const QString& text) : kind_(Kind::Text), text_(text) {}
JsonValue::JsonValue(const char* text) : JsonValue(QString::fromUtf8(text)) {}

JsonValue JsonValue::null() { return JsonValue(Kind::Null); }
JsonValue JsonValue::dictionary() { return JsonValue(Kind::Dictionary); }
JsonValue JsonValue::collection() { return JsonValue(Kind::Collection); }

QString JsonValue::toText() const {
    switch (kind_) {
    case Kind::Text: return text_;
    case Kind::Number: return number_.toString();
    case Kind::Boolean: return bool_ ? QStringLiteral("True") : QStringLiteral("False");
    default: return QString();
    }
}

qsizetype JsonValue::count() const {
    return kind_ == Kind::Collection || kind_ == Kind::Dictionary ? qsizetype(items_.size()) : 0;
}

bool JsonValue::contains(const QString& key) const { return find(key) != nullptr; }

const JsonValue* JsonValue::find(const QString& key) const {
    if (kind_ != Kind::Dictionary)
        return nullptr;
    // index_ stays empty until the ninth key is added, and add never clears it.
    if (index_.isEmpty()) {
        const qsizetype i = keys_.indexOf(key);
        return i < 0 ? nullptr : &items_[size_t(i)];
    }
    const auto it = index_.constFind(key);
    return it == index_.constEnd() ? nullptr : &items_[size_t(*it)];
}

const JsonValue& JsonValue::operator[](const QString& key) const {
    const JsonValue* v = find(key);
    return v ? *v : emptyValue();
}

QStringList JsonValue::keys() const { return keys_; }

void JsonValue::add(const QString& key, JsonValue value) {
    if (kind_ != Kind::Dictionary)
        throw platform::AppError(platform::kErrInvalidCall, QStringLiteral("JsonValue::add"));
    // The duplicate check comes before any change, so a rejected add leaves keys_, items_ and
    // index_ untouched.
    if (find(key))
        throw platform::AppError(
            platform::kErrKeyExists, QStringLiteral("Dictionary"),
            QStringLiteral("This key is already associated with an element of this collection"));
    items_.push_back(std::move(value));
    keys_.append(key);
    // The ninth add builds the whole index from every key. Each later add inserts only its own key
    // at the new last position.
    if (!index_.isEmpty())
        index_.insert(key, keys_.size() - 1);
    else if (keys_.size() > kLinearLookupLimit)
        for (qsizetype i = 0; i < keys_.size(); ++i)
            index_.insert(keys_[i], i);
}

const JsonValue& JsonValue::item(qsizetype index) const {
    // Positions are counted from 1. Index 0, or count + 1, gives the empty value instead of an
    // error.
    if (kind_ != Kind::Collection || index < 1 || index > qsizetype(items_.size()))
        return emptyValue();
    return items_[size_t(index - 1)];
}

void JsonValue::append(JsonValue value) {
    if (kind_ != Kind::Collection)
        throw platform::AppError(platform::kErrInvalidCall, QStringLiteral("JsonValue::append"));
    items_.push_back(std::move(value));
}

bool JsonValue::operator==(const JsonValue& other) const {
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case Kind::Boolean: return bool_ == other.bool_;
    case Kind::Number: return number_ == other.number_;
    case Kind::Text: return text_ == other.text_;
    case Kind::Collection: return items_ == other.items_;
    // Key order counts, so {a, b} and {b, a} differ.
    case Kind::Dictionary: return keys_ == other.keys_ && items_ == other.items_;
    case Kind::Empty:
    case Kind::Null: return true;
    }
    return false;
}

}  // namespace net
