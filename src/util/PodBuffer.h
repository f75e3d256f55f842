// A growable array of plain values (the bytes, UTF-16 units and offsets of the grid's column
// store, the rows a reader hands to the window). Unlike std::vector the room it adds is not
// zero-filled first (grow() hands it to the caller to write), and a large buffer is never copied
// to grow: on Linux, from kMappedBytes on it lives in pages of its own that grow by remapping
// (mremap), so a column filled with 200,000 rows is written, and its pages faulted in, once. The
// C library's realloc would do that only above its mmap threshold, which it raises as the
// program frees large blocks, after which every doubling copies the column to new pages.
// Those pages are faulted in a few at a time just ahead of the values written
// (MADV_POPULATE_WRITE): one trap into the kernel for several pages instead of one a page, which
// halves what a session's first fill pays for its new memory on a virtual machine.
// Elsewhere it grows with realloc.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// Under AddressSanitizer every buffer stays in the heap, where its bounds are checked.
#if defined(__SANITIZE_ADDRESS__)
#define UTIL_PODBUFFER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UTIL_PODBUFFER_ASAN 1
#endif
#endif
#if defined(__linux__) && !defined(UTIL_PODBUFFER_ASAN)
#define UTIL_PODBUFFER_OWN_PAGES 1
#include <sys/mman.h>
#include <unistd.h>
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older kernels refuse it with EINVAL
#endif
#endif

namespace util {

template <typename T>
class PodBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    // From this size on a buffer has pages of its own (Linux). Small, since the block it leaves
    // behind in the heap at the change was faulted in for nothing once the heap gives it back;
    // large enough that the grid's many short columns and the little tables stay in the heap.
    static constexpr size_t kMappedBytes = size_t(64) << 10;
    // How far ahead of its values a buffer with pages of its own faults them in. A few pages
    // already take most of the saving; at most this much per buffer is faulted in unused.
    static constexpr size_t kPopulateAheadBytes = size_t(32) << 10;

    PodBuffer() = default;
    ~PodBuffer() { release(); }
    PodBuffer(const PodBuffer& other) { append(other.data_, other.size_); }
    PodBuffer(PodBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)),
          mappedBytes_(std::exchange(other.mappedBytes_, 0)),
          populatedBytes_(std::exchange(other.populatedBytes_, kNoPopulate)) {}
    PodBuffer& operator=(PodBuffer other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        std::swap(mappedBytes_, other.mappedBytes_);
        std::swap(populatedBytes_, other.populatedBytes_);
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
        if (n > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
#if defined(UTIL_PODBUFFER_OWN_PAGES)
        if (mappedBytes_ != 0 || n * sizeof(T) >= kMappedBytes) {
            remapTo(n * sizeof(T));
            return;
        }
#endif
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
#if defined(UTIL_PODBUFFER_OWN_PAGES)
        if (size_ * sizeof(T) > populatedBytes_)
            populateAhead();
#endif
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
            release();
            data_ = nullptr;
            capacity_ = 0;
            mappedBytes_ = 0;
            populatedBytes_ = kNoPopulate;
        } else if (capacity_ > size_) {
#if defined(UTIL_PODBUFFER_OWN_PAGES)
            if (mappedBytes_ != 0) {
                remapTo(size_ * sizeof(T));  // shrinking leaves the pages where they are
                return;
            }
#endif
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
    size_t mappedBytes_ = 0;  // the length of the pages of a buffer that has its own, else 0
    // Of those pages, how many bytes from the start are faulted in; kNoPopulate for a buffer in
    // the heap, or where the kernel can't populate (before Linux 5.14).
    static constexpr size_t kNoPopulate = SIZE_MAX;
    size_t populatedBytes_ = kNoPopulate;

    void release() noexcept {
#if defined(UTIL_PODBUFFER_OWN_PAGES)
        if (mappedBytes_ != 0) {
            munmap(data_, mappedBytes_);
            return;
        }
#endif
        std::free(data_);
    }

#if defined(UTIL_PODBUFFER_OWN_PAGES)
    // Gives the buffer pages of its own of at least `bytes`: new ones (the values so far copied
    // in once) or its own pages remapped, which moves no value.
    static size_t pageSize() {
        static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        return page;
    }
    void remapTo(size_t bytes) {
        const size_t page = pageSize();
        const size_t length = (bytes + page - 1) / page * page;
        void* p;
        if (mappedBytes_ == 0) {
            p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED)
                throw std::bad_alloc();
            T* old = data_;
            data_ = static_cast<T*>(p);
            mappedBytes_ = length;
            populatedBytes_ = 0;
            populateAhead();  // before the copy, which would otherwise fault page by page
            if (size_ > 0)
                std::memcpy(p, old, size_ * sizeof(T));
            std::free(old);
        } else {
            p = mremap(data_, mappedBytes_, length, MREMAP_MAYMOVE);
            if (p == MAP_FAILED)
                throw std::bad_alloc();
            data_ = static_cast<T*>(p);
            mappedBytes_ = length;
            if (populatedBytes_ != kNoPopulate)
                populatedBytes_ = std::min(populatedBytes_, length);
        }
        capacity_ = length / sizeof(T);
    }
    // Faults in the pages under the values and kPopulateAheadBytes beyond them, within the
    // buffer's own pages. A kernel that can't stops the buffer from trying again: its pages are
    // then faulted in one by one as they are written, which is only slower.
    void populateAhead() noexcept {
        const size_t page = pageSize();
        const size_t wanted = (size_ * sizeof(T) + page - 1) / page * page + kPopulateAheadBytes;
        const size_t end = std::min(wanted, mappedBytes_);
        if (end <= populatedBytes_)
            return;
        if (madvise(reinterpret_cast<char*>(data_) + populatedBytes_, end - populatedBytes_,
                    MADV_POPULATE_WRITE) != 0) {
            populatedBytes_ = kNoPopulate;
            return;
        }
        populatedBytes_ = end;
    }
#endif
};

}  // namespace util
