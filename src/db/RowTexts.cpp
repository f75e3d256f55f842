#include "db/RowTexts.h"

#include "platform/AnsiCodec.h"

#include <algorithm>

namespace db {

void AppendValueText(QString& out, const char* bytes, size_t length, platform::CharsetDecoder& decoder) {
    while (length > 0 && bytes[length - 1] == ' ')
        --length;
    const bool ascii =
        std::all_of(bytes, bytes + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        const qsizetype at = out.size();
        out.resize(at + static_cast<qsizetype>(length));
        QChar* d = out.data() + at;
        for (size_t i = 0; i < length; ++i)
            d[i] = QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[i])));
        return;
    }
    const QString decoded = decoder.decode(bytes, static_cast<qsizetype>(length));
    qsizetype end = decoded.size();
    while (end > 0 && decoded.at(end - 1) == u' ')  // a blank that is not the byte 0x20 (ucs2, utf16)
        --end;
    out.append(decoded.constData(), end);
}

void RowTexts::add(const char* bytes, size_t length, platform::CharsetDecoder& decoder) {
    AppendValueText(text_, bytes, length, decoder);
    ends_.push_back(static_cast<uint32_t>(text_.size()));
}

void RowTexts::append(const RowView& row) {
    for (int i = 0; i < row.size(); ++i) {
        const QStringView value = row[i];
        text_.append(value);
        ends_.push_back(static_cast<uint32_t>(text_.size()));
    }
    endRow();
}

RowView RowTexts::row(int r) const {
    const uint32_t first = r == 0 ? 0 : rowEnds_[r - 1];
    const uint32_t start = first == 0 ? 0 : ends_[first - 1];
    return RowView(reinterpret_cast<const char16_t*>(text_.constData()), ends_.data() + first, start,
                   static_cast<int>(rowEnds_[r] - first));
}

void RowTexts::clear() {
    text_.resize(0);  // keeps its room, unlike clear()
    ends_.clear();
    rowEnds_.clear();
}

}  // namespace db
