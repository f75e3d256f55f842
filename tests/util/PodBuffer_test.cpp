#include "util/PodBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#if defined(UTIL_PODBUFFER_OWN_PAGES)
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

using Buffer = util::PodBuffer<uint32_t>;

// Values 0, 1, 2, ... so that a lost, doubled or moved value shows.
void appendCounting(Buffer& b, size_t n) {
    uint32_t* at = b.grow(n);
    std::iota(at, at + n, static_cast<uint32_t>(b.size() - n));
}

::testing::AssertionResult counts(const Buffer& b, size_t n) {
    if (b.size() != n)
        return ::testing::AssertionFailure() << "size " << b.size() << ", wanted " << n;
    for (size_t i = 0; i < n; ++i)
        if (b[i] != i)
            return ::testing::AssertionFailure() << "value " << b[i] << " at " << i;
    return ::testing::AssertionSuccess();
}

// Small buffers stay in the C library's heap, large ones get pages of their own: the values
// must come through every change of home, and the edits must work the same in both.
TEST(PodBuffer, KeepsItsValuesAcrossTheSizeWhereItGetsPagesOfItsOwn) {
    const size_t large = 3 * Buffer::kMappedBytes / sizeof(uint32_t);
    for (size_t step : {size_t(1), size_t(1000), large}) {
        Buffer b;
        while (b.size() < large)
            appendCounting(b, std::min(step, large - b.size()));
        ASSERT_TRUE(counts(b, large)) << "appending by " << step;

        Buffer copy(b);
        Buffer moved(std::move(b));
        EXPECT_TRUE(counts(copy, large));
        EXPECT_TRUE(counts(moved, large));
        EXPECT_TRUE(b.empty());

        moved.insert(10, 3, 7);
        EXPECT_EQ(moved[10], 7u);
        EXPECT_EQ(moved[13], 10u);
        moved.erase(10, 13);
        moved.resize(large / 2);
        moved.shrinkToFit();
        EXPECT_TRUE(counts(moved, large / 2));
        appendCounting(moved, large);
        EXPECT_TRUE(counts(moved, large / 2 + large));
        moved.resize(0);
        moved.shrinkToFit();
        EXPECT_EQ(moved.capacity(), 0u);
    }
}

#if defined(UTIL_PODBUFFER_OWN_PAGES)
long faultedPages() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// The columns of a grid, filled row by row side by side, must fault their pages in once, not
// again at each doubling. The C library copies a growing block to new pages while it is below its
// mmap threshold, which it raises after the program frees a large block: free one first, as a
// program does.
TEST(PodBuffer, ColumnsGrowingSideBySideFaultTheirPagesInOnce) {
    std::free(std::malloc(30u << 20));
    const size_t columnBytes = size_t(24) << 20;
    const long pages = static_cast<long>(4 * columnBytes / 4096);
    Buffer columns[4];
    const long before = faultedPages();
    while (columns[0].size() * sizeof(uint32_t) < columnBytes)
        for (Buffer& column : columns)
            appendCounting(column, 256);
    const long faulted = faultedPages() - before;
    for (const Buffer& column : columns)
        EXPECT_TRUE(counts(column, column.size()));
    EXPECT_LT(faulted, pages + pages / 8) << "pages faulted in for " << pages << " pages of values";
}

// Which of the pages from `from` for `bytes` are in memory ('1') or not yet ('0').
std::string residentPages(const void* from, size_t bytes) {
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t start = reinterpret_cast<uintptr_t>(from) / page * page;
    const size_t count = (reinterpret_cast<uintptr_t>(from) + bytes - start + page - 1) / page;
    std::vector<unsigned char> in(count);
    if (mincore(reinterpret_cast<void*>(start), count * page, in.data()) != 0)
        return "mincore failed";
    std::string shown;
    for (unsigned char c : in)
        shown += (c & 1) ? '1' : '0';
    return shown;
}

// A large buffer's pages are faulted in a few at a time ahead of its values, not one trap a page,
// and no further ahead than the step: the room doubling leaves beyond stays untouched.
TEST(PodBuffer, FaultsItsPagesInJustAheadOfItsValues) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t ahead = Buffer::kPopulateAheadBytes / page;
    Buffer b;
    appendCounting(b, (size_t(1) << 20) / sizeof(uint32_t));  // 1 MB, then a value that doubles it
    appendCounting(b, 1);
    ASSERT_GT(b.capacity() * sizeof(uint32_t), (size_t(1) << 20) + Buffer::kPopulateAheadBytes + page)
        << "the buffer has no room left beyond the step to check";
    // From the page of the last value: it, the step beyond it, then untouched room.
    const std::string pages = residentPages(&b.back(), (ahead + 3) * page);
    EXPECT_EQ(pages, std::string(ahead + 1, '1') + std::string(2, '0'))
        << "1 = in memory before any value was written there";
}
#endif

}  // namespace
