#include "app/heap.h"

#include <cstdlib> // defines __GLIBC__ where that is the C library

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

void qvPrepareHeap() {
    constexpr size_t Reserve = size_t{512} << 20; // address space only: pages count once touched
    constexpr uintptr_t HugePage = uintptr_t{2} << 20;
    // Blocks up to 32 MB (the C library's own upper bound for its moving threshold) come
    // from the heap, the heap grows by the reserve at a time and keeps what is freed.
    if (mallopt(M_MMAP_THRESHOLD, 32 << 20) == 0 || mallopt(M_TRIM_THRESHOLD, static_cast<int>(Reserve)) == 0 ||
        mallopt(M_TOP_PAD, static_cast<int>(Reserve)) == 0)
        return;
    // Make the heap grow now: more than its top can have free takes it to the C
    // library, which asks the kernel for the block and the reserve beyond it.
    const auto start = reinterpret_cast<uintptr_t>(sbrk(0));
    void* block = std::malloc(size_t{1} << 20);
    if (block)
        *static_cast<volatile char*>(block) = 0; // used, so that the pair is not optimised away
    std::free(block);
    const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t from = (start + HugePage - 1) & ~(HugePage - 1);
    if (block && end > from)
        madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE); // a hint; failure changes nothing
}

#else

void qvPrepareHeap() {}

#endif
