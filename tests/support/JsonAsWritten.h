// What a value the JSON reader built reads back as once written: the same value, except that
// every empty value, which JSON can't express, comes back as null. Header-only, for the tests
// and the fuzz target alike.
#pragma once

#include "net/JsonValue.h"

namespace support {

inline net::JsonValue JsonAsWritten(const net::JsonValue& value) {
    if (value.isEmpty())
        return net::JsonValue::null();
    if (value.isCollection()) {
        net::JsonValue out = net::JsonValue::collection();
        for (const net::JsonValue& item : value.items())
            out.append(JsonAsWritten(item));
        return out;
    }
    if (value.isDictionary()) {
        net::JsonValue out = net::JsonValue::dictionary();
        const QStringList keys = value.keys();
        for (qsizetype i = 0; i < keys.size(); ++i)
            out.add(keys[i], JsonAsWritten(value.items()[size_t(i)]));
        return out;
    }
    return value;
}

}  // namespace support
