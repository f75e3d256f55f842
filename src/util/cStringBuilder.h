// Collects text piece by piece in a buffer that grows by whole chunks, so that appending does not
// re-allocate every time. Positions are zero-based character offsets unless said otherwise.
#pragma once

#include <QString>
#include <cstdint>

namespace util {

class cStringBuilder {
public:
    static constexpr int32_t kDefaultChunkSize = 8192;

    int32_t Length() const { return length_; }
    int32_t Capacity() const { return static_cast<int32_t>(buffer_.size()); }
    int32_t ChunkSize() const { return chunkSize_; }
    // Error 6 when the value does not fit in 32 bits, 380 when it is not positive.
    void setChunkSize(double iChunkSize);

    QString toString() const;
    // Replaces the content; an empty text clears the builder. Capacity is never reduced here.
    void setTheString(const QString& sThis);
    void Clear();

    void AppendNL(const QString& sThis);
    void Append(const QString& sThis);
    void AppendByVal(QString sThis);
    // Inserts before iIndex (0..Length, else error 9).
    void Insert(int32_t iIndex, const QString& sThis);
    void InsertByVal(int32_t iIndex, QString sThis);
    // Removes lLen characters from iIndex (error 9 when that range is not inside the content).
    void Remove(int32_t iIndex, int32_t lLen);
    // 1-based position of the first match at or after lStartIndex (1-based; below 1 means 1),
    // or 0. compare: 0 exact, 1 ignoring letter case (else error 5).
    int32_t Find(const QString& sToFind, int32_t lStartIndex = 1, int32_t compare = 0) const;
    // Gives back spare room beyond one chunk.
    void HeapMinimize();

private:
    void growTo(qsizetype needed);

    QString buffer_;  // content, then spare room filled with spaces; its size is the capacity
    int32_t length_ = 0;
    int32_t chunkSize_ = kDefaultChunkSize;
};

}  // namespace util
