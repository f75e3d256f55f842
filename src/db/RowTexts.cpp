#include "db/RowTexts.h"

#include "platform/AnsiCodec.h"

#include <cstring>
#include <stdexcept>

namespace db {

namespace {

size_t withoutTrailingBlanks(const char* bytes, size_t length) {
    while (length > 0 && bytes[length - 1] == ' ')
        --length;
    return length;
}

bool isAscii(const char* bytes, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    return true;
}

struct TextScan {
    size_t length;  // up to the first zero byte
    bool ascii;
};

// strlen and isAscii in one pass, eight bytes at a time: on a long result both showed in the
// profile of every value read.
TextScan scanText(const char* bytes, size_t bound) {
    constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    uint64_t seen = 0;
    size_t i = 0;
    for (; i + 8 <= bound; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        if ((word - kOnes) & ~word & kHighs)  // a zero byte in these eight
            break;
        seen |= word;
    }
    for (; i < bound && bytes[i] != 0; ++i)
        seen |= static_cast<unsigned char>(bytes[i]);
    return {i, (seen & kHighs) == 0};
}

// A value beyond ASCII, decoded, without trailing blanks (a blank that is not the byte 0x20
// stays until decoded: ucs2, utf16).
QString decodedText(const char* bytes, size_t length, platform::CharsetDecoder& decoder) {
    QString decoded = decoder.decode(bytes, static_cast<qsizetype>(length));
    qsizetype end = decoded.size();
    while (end > 0 && decoded.at(end - 1) == u' ')
        --end;
    decoded.truncate(end);
    return decoded;
}

}  // namespace

void AppendValueText(QString& out, const char* bytes, size_t length, platform::CharsetDecoder& decoder) {
    length = withoutTrailingBlanks(bytes, length);
    if (isAscii(bytes, length)) {
        const qsizetype at = out.size();
        out.resize(at + static_cast<qsizetype>(length));
        QChar* d = out.data() + at;
        for (size_t i = 0; i < length; ++i)
            d[i] = QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[i])));
        return;
    }
    out.append(decodedText(bytes, length, decoder));
}

void RowTexts::add(const char* bytes, size_t length, platform::CharsetDecoder& decoder) {
    length = withoutTrailingBlanks(bytes, length);
    addTrimmed(bytes, length, isAscii(bytes, length), decoder);
}

void RowTexts::addText(const char* text, size_t bound, platform::CharsetDecoder& decoder) {
    const TextScan scan = scanText(text, bound);
    addTrimmed(text, withoutTrailingBlanks(text, scan.length), scan.ascii, decoder);
}

void RowTexts::addTrimmed(const char* bytes, size_t length, bool ascii, platform::CharsetDecoder& decoder) {
    if (ascii) {
        bytes_.append(bytes, length);
        ends_.push_back(checkedEnd());
        return;
    }
    // Decoded straight into the buffer, on an even offset, and the room it didn't use given back.
    if (bytes_.size() & 1)
        bytes_.push_back(0);
    const size_t at = bytes_.size();
    qsizetype units = decoder.decodeGrowing(
        [this, at](qsizetype room) {
            bytes_.resize(at);
            return reinterpret_cast<char16_t*>(bytes_.grow(2 * static_cast<size_t>(room)));
        },
        bytes, static_cast<qsizetype>(length));
    const auto* text = reinterpret_cast<const char16_t*>(bytes_.data() + at);
    while (units > 0 && text[units - 1] == u' ')  // a blank decoded from other bytes (ucs2, utf16)
        --units;
    bytes_.resize(at + 2 * static_cast<size_t>(units));
    ends_.push_back(checkedEnd() | RowView::kWide);
}

uint32_t RowTexts::checkedEnd() const {
    // An end has 31 bits; a row (or a block of rows) never comes near, but a value must not wrap.
    if (bytes_.size() > RowView::kEndMask)
        throw std::length_error("db::RowTexts: more than 2 GB of text");
    return static_cast<uint32_t>(bytes_.size());
}

void RowTexts::append(const RowView& row) {
    // The row's bytes at an offset of the same parity as where they were, so that its UTF-16
    // values stay on even offsets; its ends move by the (even) difference.
    if ((bytes_.size() ^ row.start_) & 1)
        bytes_.push_back(0);
    const uint32_t at = static_cast<uint32_t>(bytes_.size());
    bytes_.append(row.bytes_ + row.start_, row.end() - row.start_);
    const uint32_t shift = at - row.start_;  // unsigned: wraps where the row moves down
    for (int i = 0; i < row.count_; ++i)
        ends_.push_back(row.ends_[i] + shift);
    rowStarts_.push_back(at);
    rowEnds_.push_back(static_cast<uint32_t>(ends_.size()));
    nextRowStart_ = checkedEnd();
}

RowView RowTexts::row(int r) const {
    const uint32_t first = r == 0 ? 0 : rowEnds_[r - 1];
    return RowView(bytes_.data(), ends_.data() + first, rowStarts_[r], static_cast<int>(rowEnds_[r] - first));
}

void RowTexts::clear() {
    bytes_.clear();  // each keeps its room
    ends_.clear();
    rowEnds_.clear();
    rowStarts_.clear();
    nextRowStart_ = 0;
}

}  // namespace db
