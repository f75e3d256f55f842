// One value of the JSON reader and writer: dictionary (ordered, exact keys, no duplicates),
// collection (counted from 1), text, exact decimal number, Boolean, null, or empty (no value).
#pragma once

#include "net/JsonDecimal.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace net {

class JsonValue {
public:
    enum class Kind { Empty, Null, Boolean, Number, Text, Collection, Dictionary };

    JsonValue() = default;                // the empty value
    JsonValue(bool value);                // NOLINT
    JsonValue(const JsonDecimal& value);  // NOLINT
    JsonValue(const QString& text);       // NOLINT
    JsonValue(const char* text);          // NOLINT: UTF-8
    static JsonValue null();
    static JsonValue dictionary();
    static JsonValue collection();

    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == Kind::Empty; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBoolean() const { return kind_ == Kind::Boolean; }
    bool isNumber() const { return kind_ == Kind::Number; }
    bool isText() const { return kind_ == Kind::Text; }
    bool isCollection() const { return kind_ == Kind::Collection; }
    bool isDictionary() const { return kind_ == Kind::Dictionary; }

    // Only the Boolean true (not 1, not "true").
    bool isTrue() const { return kind_ == Kind::Boolean && bool_; }
    bool toBool() const { return isTrue(); }
    const JsonDecimal& number() const { return number_; }

    // The text form of a scalar: a text as it is, a number as its decimal text, a Boolean as
    // "True"/"False"; null, empty and containers give empty text.
    QString toText() const;

    // Members and items: count of a dictionary's members or a collection's items, else 0.
    qsizetype count() const;

    // Dictionary. Lookups on anything else, or of a missing key, find nothing.
    bool contains(const QString& key) const;
    const JsonValue* find(const QString& key) const;
    // The member's value, or the empty value when there is no such member.
    const JsonValue& operator[](const QString& key) const;
    QStringList keys() const;
    // Adds a member at the end. A key that is already there raises error 457 and leaves the
    // dictionary unchanged; so does calling it on anything but a dictionary (error 5).
    void add(const QString& key, JsonValue value);

    // Collection. `item(1)` is the first item; an index outside 1..count gives the empty value.
    const JsonValue& item(qsizetype index) const;
    const std::vector<JsonValue>& items() const { return items_; }
    // Appends an item (error 5 on anything but a collection).
    void append(JsonValue value);

    // Same kind and value; members in the same order. Empty and null differ.
    bool operator==(const JsonValue& other) const;

private:
    explicit JsonValue(Kind kind) : kind_(kind) {}

    Kind kind_ = Kind::Empty;
    bool bool_ = false;
    JsonDecimal number_;
    QString text_;
    std::vector<JsonValue> items_;     // collection items, or dictionary values in key order
    QStringList keys_;                 // dictionary keys in insertion order
    QHash<QString, qsizetype> index_;  // key -> position, built once a dictionary grows large
};

}  // namespace net
