#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#ifndef _WIN32
#include <sys/mman.h>
#endif

// A large block that std::free releases, on huge pages where the system gives them for
// the asking (Linux). Windows has no aligned_alloc, and its large pages need a privilege
// that users lack: a plain block there.
inline void* qvAllocateLarge(size_t bytes, size_t hugePage) {
#ifdef _WIN32
    (void)hugePage;
    return std::malloc(bytes);
#else
    const size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage; // as aligned_alloc wants
    void* data = std::aligned_alloc(hugePage, rounded);
    if (data)
        madvise(data, rounded, MADV_HUGEPAGE); // a hint: without it, ordinary pages
    return data;
#endif
}

// Storage for the reader's whole-file arrays. It is left uninitialised (every element is
// written before it is read) and, when large, asks the kernel for huge pages: touching
// fresh memory page by page was the largest single cost of reading a large file, and
// filling it with zeros first doubled it. Elements beyond what is touched cost nothing,
// so a generous capacity is cheap.
template <class T> class qvLargeArray {
    static_assert(std::is_trivially_copyable_v<T>, "elements are copied as bytes");

public:
    // Discards the content; the new elements are uninitialised.
    void Allocate(size_t count) {
        m_Data.reset();
        m_Capacity = 0;
        if (count == 0)
            return;
        if (count > SIZE_MAX / sizeof(T) - HugePage)
            throw std::bad_alloc();
        const size_t bytes = count * sizeof(T);
        void* data = nullptr;
        if (bytes >= HugePage)
            data = qvAllocateLarge(bytes, HugePage);
        else
            data = std::malloc(bytes);
        if (!data)
            throw std::bad_alloc();
        m_Data.reset(static_cast<T*>(data));
        m_Capacity = count;
    }

    // Keeps the first `used` elements in a larger array.
    void Grow(size_t count, size_t used) {
        qvLargeArray larger;
        larger.Allocate(count);
        if (used > 0)
            std::memcpy(larger.data(), data(), used * sizeof(T));
        *this = std::move(larger);
    }

    T* data() { return m_Data.get(); }
    const T* data() const { return m_Data.get(); }
    size_t capacity() const { return m_Capacity; }
    T& operator[](size_t index) { return m_Data.get()[index]; }
    const T& operator[](size_t index) const { return m_Data.get()[index]; }

private:
    static constexpr size_t HugePage = 2 * 1024 * 1024;

    struct Free {
        void operator()(T* data) const { std::free(data); }
    };
    std::unique_ptr<T, Free> m_Data;
    size_t m_Capacity = 0;
};
