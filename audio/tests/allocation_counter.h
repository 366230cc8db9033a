#pragma once
// Counts the heap allocations the test program makes between Start and Stop (every malloc, and so
// every operator new), so a test can show that a stretch of play allocates nothing.

#include <cstdint>

namespace AllocationCounter {
void Start();
// The number of allocations since Start.
uint64_t Stop();
}  // namespace AllocationCounter
