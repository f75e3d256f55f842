#include "util/cStringBuilder.h"

#include "platform/AppError.h"
#include "util/VbConvert.h"

#include <algorithm>

namespace util {

namespace {
const QString kSource = QStringLiteral("cStringBuilder");

[[noreturn]] void raise(long number) { throw platform::AppError(number, kSource); }
}  // namespace

void cStringBuilder::setChunkSize(double iChunkSize) {
    const int32_t size = CLng(iChunkSize);  // error 6 beyond 32 bits
    // A chunk of 0 or less would make growing loop for ever.
    if (size < 1)
        raise(platform::kErrInvalidProperty);
    chunkSize_ = size;
}

QString cStringBuilder::toString() const { return length_ < 1 ? QString() : buffer_.left(length_); }

void cStringBuilder::setTheString(const QString& sThis) {
    if (sThis.isEmpty()) {
        Clear();
        return;
    }
    growTo(sThis.size());
    buffer_.replace(0, sThis.size(), sThis);
    length_ = static_cast<int32_t>(sThis.size());
}

void cStringBuilder::Clear() {
    buffer_.clear();
    length_ = 0;
}

void cStringBuilder::AppendNL(const QString& sThis) {
    Append(sThis);
    Append(QStringLiteral("\r\n"));
}

void cStringBuilder::Append(const QString& sThis) {
    growTo(length_ + sThis.size());
    std::copy(sThis.cbegin(), sThis.cend(), buffer_.begin() + length_);
    length_ += static_cast<int32_t>(sThis.size());
}

void cStringBuilder::AppendByVal(QString sThis) { Append(sThis); }

void cStringBuilder::Insert(int32_t iIndex, const QString& sThis) {
    if (iIndex < 0 || iIndex > length_)
        raise(platform::kErrSubscript);
    growTo(length_ + sThis.size());
    const qsizetype tail = length_ - iIndex;
    // Move the tail right, then write the new text into the gap.
    buffer_.replace(iIndex + sThis.size(), tail, buffer_.mid(iIndex, tail));
    buffer_.replace(iIndex, sThis.size(), sThis);
    length_ += static_cast<int32_t>(sThis.size());
}

void cStringBuilder::InsertByVal(int32_t iIndex, QString sThis) { Insert(iIndex, sThis); }

void cStringBuilder::Remove(int32_t iIndex, int32_t lLen) {
    // Negative positions or lengths would reach outside the content as well.
    if (iIndex < 0 || lLen < 0 || iIndex > length_ || int64_t(iIndex) + lLen > length_)
        raise(platform::kErrSubscript);
    const qsizetype tail = length_ - iIndex - lLen;
    buffer_.replace(iIndex, tail, buffer_.mid(iIndex + lLen, tail));
    length_ -= lLen;
}

int32_t cStringBuilder::Find(const QString& sToFind, int32_t lStartIndex, int32_t compare) const {
    if (compare != 0 && compare != 1)
        raise(platform::kErrInvalidCall);
    const qsizetype from = lStartIndex < 1 ? 0 : qsizetype(lStartIndex) - 1;
    if (from > length_)
        return 0;
    // Only the content is searched: a match reaching into the spare room is no match.
    const qsizetype found = QStringView(buffer_).left(length_).indexOf(
        sToFind, from, compare == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive);
    // An empty text is found at the start position, which must still lie in the content.
    return found < 0 || found >= length_ ? 0 : static_cast<int32_t>(found + 1);
}

void cStringBuilder::HeapMinimize() {
    const qsizetype spare = buffer_.size() - length_;
    if (spare <= chunkSize_)
        return;
    const qsizetype chunks = (spare - 1) / chunkSize_;  // chunks to give back
    buffer_.truncate(buffer_.size() - chunks * chunkSize_);
    buffer_.squeeze();
}

void cStringBuilder::growTo(qsizetype needed) {
    if (buffer_.size() >= needed)
        return;
    const qsizetype chunks = (needed - buffer_.size() + chunkSize_ - 1) / chunkSize_;
    buffer_.append(QString(chunks * chunkSize_, QLatin1Char(' ')));
}

}  // namespace util
