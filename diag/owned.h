#pragma once
// Tracked ownership. Every block the game owns is released through the release hooks below, so a
// release can be neither forgotten (the owner's destructor runs it) nor doubled (the owner forgets
// the block). The game links the hooks to AllocationTracker::Delete / DeleteArray; the setup tool
// links plain ones (diag/plain_release.cpp), since the tracker belongs to the game only.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

// Free a block from the plain allocator (malloc); both accept nullptr and do nothing then.
void ReleaseTrackedBlock(void* block);       // single objects
void ReleaseTrackedArrayBlock(void* block);  // arrays

struct TrackedDelete {
    template <class T>
    void operator()(T* object) const {
        if (!object) return;
        object->~T();
        ReleaseTrackedBlock(const_cast<std::remove_cv_t<T>*>(object));
    }
};

// An array block starts with a header holding the element count, so the deleter can run the
// element destructors; the hook receives the block itself (what malloc returned).
struct TrackedArrayHeader {
    alignas(std::max_align_t) size_t count;
};

struct TrackedArrayDelete {
    template <class T>
    void operator()(T* elements) const {
        if (!elements) return;
        auto* header = reinterpret_cast<TrackedArrayHeader*>(elements) - 1;
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (size_t i = header->count; i > 0; --i) elements[i - 1].~T();
        }
        ReleaseTrackedArrayBlock(header);
    }
};

template <class T> using Owned = std::unique_ptr<T, TrackedDelete>;
template <class T> using OwnedArray = std::unique_ptr<T[], TrackedArrayDelete>;

// A new object from the plain allocator; empty when memory runs out.
template <class T, class... Args>
Owned<T> MakeOwned(Args&&... args) {
    void* block = std::malloc(sizeof(T));
    if (!block) return Owned<T>();
    return Owned<T>(new (block) T(std::forward<Args>(args)...));
}

// `count` value-initialised elements (zeros for plain data); empty when count is 0 or memory
// runs out, so callers test the pointer, never the count alone.
template <class T>
OwnedArray<T> MakeOwnedArray(size_t count) {
    static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned arrays are not supported");
    if (count == 0 || count > (static_cast<size_t>(-1) - sizeof(TrackedArrayHeader)) / sizeof(T)) {
        return OwnedArray<T>();
    }
    void* block = std::malloc(sizeof(TrackedArrayHeader) + count * sizeof(T));
    if (!block) return OwnedArray<T>();
    auto* header = new (block) TrackedArrayHeader{count};
    T* elements = reinterpret_cast<T*>(header + 1);
    for (size_t i = 0; i < count; ++i) new (elements + i) T();
    return OwnedArray<T>(elements);
}

// Number of elements of an array made by MakeOwnedArray (0 for an empty pointer).
template <class T>
size_t OwnedArrayCount(const OwnedArray<T>& array) {
    if (!array) return 0;
    return (reinterpret_cast<const TrackedArrayHeader*>(array.get()) - 1)->count;
}
