// Korean text order for sorting, letter case ignored: a key per text, made once, that compares
// as the texts do.
// Windows makes the keys itself (LCMapStringEx); elsewhere ICU does, through QCollator. Qt's own
// Windows keys can't be used: Qt 6.4 keeps a byte key in a QString of twice its size and compares
// it by 16-bit units, the unwritten half too, so equal texts compared unequal at random (sorts
// lost their order) and Korean names came out of order.
#pragma once

#include <QString>

#ifdef _WIN32
#include <QByteArray>
#else
#include <QCollator>
#include <QCollatorSortKey>
#endif

namespace platform {

class TextCollator {
public:
#ifdef _WIN32
    using Key = QByteArray;
#else
    using Key = QCollatorSortKey;
#endif

    TextCollator();
    Key key(const QString& text) const;
    // <0, 0, >0 as a sorts before, level with, or after b.
    static int compare(const Key& a, const Key& b);

private:
#ifndef _WIN32
    QCollator collator_{QLocale(QLocale::Korean, QLocale::SouthKorea)};
#endif
};

}  // namespace platform
