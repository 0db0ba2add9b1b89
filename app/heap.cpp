#include "app/heap.h"

#include <cstdlib> // defines __GLIBC__ where that is the C library

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

void qvPrepareHeap() {
    constexpr size_t MB = size_t{1} << 20;
    constexpr uintptr_t HugePage = 2 * MB;
    // Address space only (pages count once touched), but an eighth of the memory at most,
    // so that a small machine, or one that counts address space strictly, is not asked
    // for more than it can promise. Too little to matter: leave the heap as it is.
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return;
    const size_t reserve = std::min(512 * MB, static_cast<size_t>(pages) * static_cast<size_t>(pageSize) / 8);
    if (reserve < 64 * MB)
        return;
    // Blocks up to 32 MB (the C library's own upper bound for its moving threshold) come
    // from the heap, and what is freed is kept unless twice the reserve lies unused.
    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(32 * MB)) == 0 ||
        mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * reserve)) == 0 ||
        mallopt(M_TOP_PAD, static_cast<int>(reserve)) == 0)
        return;
    // Make the heap grow now: more than its top can have free takes it to the C
    // library, which asks the kernel for the block and the reserve beyond it. Later
    // growth takes the usual steps again.
    const auto start = reinterpret_cast<uintptr_t>(sbrk(0));
    void* block = std::malloc(MB);
    if (block)
        *static_cast<volatile char*>(block) = 0; // used, so that the pair is not optimised away
    std::free(block);
    mallopt(M_TOP_PAD, static_cast<int>(128 * 1024)); // the C library's default
    const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t from = (start + HugePage - 1) & ~(HugePage - 1);
    if (block && end > from)
        madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE); // a hint; failure changes nothing
}

#else

void qvPrepareHeap() {}

#endif
