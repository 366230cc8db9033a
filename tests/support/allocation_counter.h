#pragma once
// Counts the calls of the C allocator (malloc, and with it operator new) while asked to.

#include <cstdint>

namespace AllocationCounter {
void Start();
uint64_t Stop();    // allocations since Start
}  // namespace AllocationCounter
