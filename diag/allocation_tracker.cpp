/*
 * Wraps malloc and free with a fixed table of the blocks still held, so that a report can list
 * what was not released. The four allocating methods go through Record and the two deleting ones
 * through Forget; both share the table and number their messages from separate counters. The
 * release hooks at the end lead owned blocks into the same path.
 */
#include "diag/allocation_tracker.h"

#include <cstdlib>
#include <cstring>

#include "diag/owned.h"
#include "platform/debug/debug_output.h"

namespace {
AllocationRecord gTable[AllocationTracker::kSlots];
uint32_t gAllocations = 0;
uint32_t gReleases = 0;
bool gFirstUse = true;

// The table holds 32-bit addresses, as the game's report prints them; on a 64-bit machine the
// low bits stand for the block, which is exact enough for a debugging aid.
uint32_t AddressOf(const void* block) {
    // On a 64-bit machine 0x7F1234567890 is kept as 0x34567890.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block));
}

// Keeps at most 255 characters; strncpy adds no terminator to a longer text, so the last byte is
// set by hand. Null becomes an empty text.
void CopyText(char (&field)[256], const char* text) {
    std::strncpy(field, text ? text : "", sizeof field - 1);
    field[sizeof field - 1] = '\0';
}

void* Record(const char* message, size_t size, const char* kind, const char* file, int line) {
    void* block = std::malloc(size);
    // Printed before the counter advances, so the first allocation is number 0.
    OutputDebugFormat(message, static_cast<int>(gAllocations), file ? file : "", line);
    ++gAllocations;
    if (gFirstUse) {
        std::memset(gTable, 0, sizeof gTable);
        gFirstUse = false;
    }
    for (AllocationRecord& slot : gTable) {
        // The first free slot is taken, so slots emptied by Forget are reused and table order is
        // not allocation order.
        if (slot.address == 0 && slot.size == 0) {
            slot.address = AddressOf(block);
            slot.size = static_cast<uint32_t>(size);
            CopyText(slot.file, file);
            slot.line = line;
            CopyText(slot.kind, kind);
            return block;
        }
    }
    // The block is still handed out; Forget later finds no record for it and just frees it.
    OutputDebugText("Allocation list is too short\n");
    return block;
}

void Forget(const char* message, void* block) {
    OutputDebugFormat(message, static_cast<int>(gReleases));
    ++gReleases;
    const uint32_t address = AddressOf(block);
    for (AllocationRecord& slot : gTable) {
        // A null block has address 0, as free slots do; the second test keeps those from matching.
        if (slot.address == address && (slot.address != 0 || slot.size != 0)) {
            // Both fields must become 0, since Record takes a slot only when both are.
            slot.address = 0;
            slot.size = 0;
            break;
        }
    }
    std::free(block);
}
}  // namespace

void* AllocationTracker::New(size_t size, const char* file, int line) {
    return Record("new %d, %s, %d\n", size, "0", file, line);
}
void* AllocationTracker::NewArray(size_t size, const char* file, int line) {
    return Record("new[] %d, %s, %d\n", size, "0", file, line);
}
void* AllocationTracker::NewData(size_t size, const char* kind, const char* file, int line) {
    return Record("new data %d, %s, %d\n", size, kind, file, line);
}
void* AllocationTracker::NewDataArray(size_t size, const char* kind, const char* file, int line) {
    return Record("new data %d, %s, %d\n", size, kind, file, line);
}

void AllocationTracker::Delete(void* block) { Forget("delete %d\n", block); }
void AllocationTracker::DeleteArray(void* block) { Forget("delete[] %d\n", block); }

void AllocationTracker::Report() {
    uint32_t total = 0;
    for (const AllocationRecord& slot : gTable) {
        if (slot.address != 0 && slot.size != 0) total += slot.size;
    }
    OutputDebugFormat("\n%d\n\n", static_cast<int>(total));
    for (int i = 0; i < kSlots; ++i) {
        const AllocationRecord& slot = gTable[i];
        if (slot.address != 0 && slot.size != 0) {
            OutputDebugFormat("%d, %d, %d, %s, %d, %s\n", i, static_cast<int>(slot.address),
                              static_cast<int>(slot.size), slot.file, slot.line, slot.kind);
        }
    }
}

// Only the bookkeeping is cleared; blocks still held are not freed.
void AllocationTracker::ResetForTest() {
    std::memset(gTable, 0, sizeof gTable);
    gAllocations = 0;
    gReleases = 0;
    gFirstUse = true;
}

const AllocationRecord& AllocationTracker::Slot(int index) { return gTable[index]; }

// The game's release hooks for tracked ownership.
void ReleaseTrackedBlock(void* block) {
    // Null stops here, so it neither prints a message nor advances the release counter.
    if (block) AllocationTracker::Delete(block);
}
void ReleaseTrackedArrayBlock(void* block) {
    if (block) AllocationTracker::DeleteArray(block);
}
