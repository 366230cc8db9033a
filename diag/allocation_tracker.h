#pragma once
// The game's memory bookkeeping for debugging: recording allocations, the one release path and
// the exit report. Every message goes to the debugger output (platform/debug). Single-threaded.

#include <cstddef>
#include <cstdint>

struct AllocationRecord {
    uint32_t address;   // low 32 bits of the block's address; 0 in a free slot
    uint32_t size;      // bytes requested; 0 in a free slot
    char file[256];
    int32_t line;
    char kind[256];     // "0" for New and NewArray, the caller's text for NewData
};

class AllocationTracker {
public:
    static constexpr int kSlots = 10000;

    // Recording allocations: the block comes from malloc, is announced and entered in the table
    // (unrecorded, with "Allocation list is too short", when all slots are taken).
    static void* New(size_t size, const char* file, int line);
    static void* NewArray(size_t size, const char* file, int line);
    static void* NewData(size_t size, const char* kind, const char* file, int line);
    static void* NewDataArray(size_t size, const char* kind, const char* file, int line);

    // Announces "delete N" / "delete[] N", forgets the block's record if it has one and frees it.
    // Every block the game owns goes back through one of these (see diag/owned.h).
    static void Delete(void* block);
    static void DeleteArray(void* block);

    // Writes the total of recorded bytes and one line per block still recorded.
    static void Report();

    // Test support: forget every record and zero both counters, as at program start.
    static void ResetForTest();

    static const AllocationRecord& Slot(int index);
};
