// Windows expose their controls to tests by object name only: the control named name (and, for
// a member of a control array, carrying the property "index"), or nullptr.
#pragma once

#include <QObject>
#include <QString>

namespace support {

template <typename T>
T* Control(const QObject& window, const char* name, int index = -1) {
    for (T* c : window.findChildren<T*>(QString::fromLatin1(name)))
        if (index < 0 || c->property("index").toInt() == index)
            return c;
    return nullptr;
}

}  // namespace support
