// The test program's malloc stands in front of the C library's own, counting while asked to.
#include "tests/support/allocation_counter.h"

#include <atomic>
#include <cstddef>

// glibc's own entry points. The replacements below must call these, as calling malloc by its plain
// name would recurse without end.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);

namespace {
// Both are initialised at compile time, so an allocation made before main finds them ready.
std::atomic<bool> counting{false};
std::atomic<uint64_t> allocations{0};
}  // namespace

extern "C" void* malloc(size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

// Counts each call, including one that shrinks a block or grows it in place.
extern "C" void* realloc(void* block, size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}

void AllocationCounter::Start() {
    // Cleared before counting is switched on, so no counted call is wiped out.
    allocations = 0;
    counting = true;
}

uint64_t AllocationCounter::Stop() {
    counting = false;
    return allocations;
}
