// A growable array of plain values (the bytes, UTF-16 units and offsets of the grid's column
// store, the rows a reader hands to the window). Unlike std::vector it grows with realloc, which
// lets the C library move a large buffer by remapping its pages instead of copying them (so a
// column filled with 100,000 rows is not copied and faulted in again at every doubling), and the
// room it adds is not zero-filled first: grow() hands it to the caller to write.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace util {

template <typename T>
class PodBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodBuffer() = default;
    ~PodBuffer() { std::free(data_); }
    PodBuffer(const PodBuffer& other) { append(other.data_, other.size_); }
    PodBuffer(PodBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    PodBuffer& operator=(PodBuffer other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        return *this;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return capacity_; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    const T& back() const { return data_[size_ - 1]; }

    void reserve(size_t n) {
        if (n <= capacity_)
            return;
        void* p = std::realloc(data_, n * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        data_ = static_cast<T*>(p);
        capacity_ = n;
    }
    // n more values at the end, not yet written: the caller fills them (or shrinks back).
    T* grow(size_t n) {
        if (size_ + n > capacity_)
            reserve(std::max({size_ + n, size_ * 2, size_t(16)}));
        T* at = data_ + size_;
        size_ += n;
        return at;
    }
    void push_back(T value) { *grow(1) = value; }
    void append(const T* p, size_t n) {
        if (n > 0)
            std::memcpy(grow(n), p, n * sizeof(T));
    }
    void pop_back() { --size_; }
    // Empty, keeping the room (and its pages, already faulted in) for what comes next.
    void clear() { size_ = 0; }
    // Gives back the room beyond the values (all of it when there are none).
    void shrinkToFit() {
        if (size_ == 0) {
            std::free(std::exchange(data_, nullptr));
            capacity_ = 0;
        } else if (capacity_ > size_) {
            if (void* p = std::realloc(data_, size_ * sizeof(T))) {  // shrinking moves nothing
                data_ = static_cast<T*>(p);
                capacity_ = size_;
            }
        }
    }
    // Shorter keeps the capacity; longer fills the new values with `value`.
    void resize(size_t n, T value = T()) {
        if (n > size_)
            std::fill_n(grow(n - size_), n - size_, value);
        size_ = n;
    }
    void insert(size_t at, size_t count, T value) {
        const size_t tail = size_ - at;
        grow(count);
        std::memmove(data_ + at + count, data_ + at, tail * sizeof(T));
        std::fill_n(data_ + at, count, value);
    }
    void erase(size_t from, size_t to) {
        if (from == to)
            return;
        std::memmove(data_ + from, data_ + to, (size_ - to) * sizeof(T));
        size_ -= to - from;
    }

private:
    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace util
