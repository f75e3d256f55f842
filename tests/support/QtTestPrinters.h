// Shared helpers for GoogleTest: readable QString values in failure messages, and the number of
// the error a piece of code raises.
#pragma once

#include "platform/AppError.h"

#include <QRect>
#include <QString>
#include <functional>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline std::ostream& operator<<(std::ostream& os, const QRect& r) {
    return os << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
}
inline void PrintTo(const QRect& r, std::ostream* os) { *os << r; }
QT_END_NAMESPACE

namespace support {

// The number of the AppError that f raises, or 0 when it raises none.
inline long ErrorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::AppError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace support
