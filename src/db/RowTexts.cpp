#include "db/RowTexts.h"

#include "platform/AnsiCodec.h"

#include <QString>

namespace db {

ValueShape ShapeOf(const char* bytes, size_t length) {
    while (length > 0 && bytes[length - 1] == ' ')
        --length;
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return {length, false};
    return {length, true};
}

void RowTexts::add(const char* bytes, size_t length, platform::CharsetDecoder& decoder) {
    const ValueShape shape = ShapeOf(bytes, length);
    if (shape.ascii) {
        const size_t at = text_.size();
        text_.resize(at + shape.length);
        for (size_t i = 0; i < shape.length; ++i)
            text_[at + i] = static_cast<unsigned char>(bytes[i]);
    } else {
        const QString decoded = decoder.decode(bytes, static_cast<qsizetype>(shape.length));
        qsizetype end = decoded.size();
        while (end > 0 && decoded.at(end - 1) == u' ')  // a blank that is not the byte 0x20 (ucs2, utf16)
            --end;
        text_.append(reinterpret_cast<const char16_t*>(decoded.constData()), static_cast<size_t>(end));
    }
    ends_.push_back(static_cast<uint32_t>(text_.size()));
}

void RowTexts::append(const RowView& row) {
    for (int i = 0; i < row.size(); ++i) {
        const QStringView value = row[i];
        text_.append(value.utf16(), static_cast<size_t>(value.size()));
        ends_.push_back(static_cast<uint32_t>(text_.size()));
    }
    endRow();
}

RowView RowTexts::row(int r) const {
    const uint32_t first = r == 0 ? 0 : rowEnds_[r - 1];
    const uint32_t start = first == 0 ? 0 : ends_[first - 1];
    return RowView(text_.data(), ends_.data() + first, start, static_cast<int>(rowEnds_[r] - first));
}

void RowTexts::clear() {
    text_.clear();
    ends_.clear();
    rowEnds_.clear();
}

}  // namespace db
