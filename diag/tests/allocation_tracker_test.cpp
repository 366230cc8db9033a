/*
 * Checks the allocation tracker, and the owned pointers that release through it, by the debug text
 * they print. The fixture resets the tracker and points debug output at its own capture before
 * each test, so numbering starts at 0 and exact text can be compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "diag/allocation_tracker.h"
#include "diag/owned.h"
#include "platform/debug/debug_output.h"

namespace {
class AllocationTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AllocationTracker::ResetForTest();
        SetDebugOutputCapture(&out);
    }
    // The capture is a member of the fixture, so output must stop pointing at it before the
    // fixture is destroyed.
    void TearDown() override { SetDebugOutputCapture(nullptr); }
    std::string Text() const { return out.text ? out.text : ""; }
    DebugCapture out;
};
}  // namespace

TEST_F(AllocationTrackerTest, DeletesAreNumberedAndUnrecordedBlocksStillFreed) {
    AllocationTracker::Delete(std::malloc(8));
    // Both kinds of delete draw on one counter, so this one prints 1 and the next prints 2.
    AllocationTracker::DeleteArray(std::malloc(8));
    AllocationTracker::Delete(std::malloc(8));
    EXPECT_EQ(Text(), "delete 0\ndelete[] 1\ndelete 2\n");
}

TEST_F(AllocationTrackerTest, RecordingAllocationsAnnounceAndReportUntilReleased) {
    void* a = AllocationTracker::New(10, "a.cpp", 5);
    void* b = AllocationTracker::NewArray(20, "b.cpp", 6);
    void* c = AllocationTracker::NewData(30, "Texture", "c.cpp", 7);
    EXPECT_EQ(Text(), "new 0, a.cpp, 5\nnew[] 1, b.cpp, 6\nnew data 2, c.cpp, 7\n");

    AllocationTracker::DeleteArray(b);
    // Drops the announcements and the delete line, leaving the report alone to compare.
    out.Clear();
    AllocationTracker::Report();
    char expected[256];
    // The total is 10 + 30 = 40, as the 20 bytes of slot 1 are gone. Addresses are expected as
    // their low 32 bits printed signed, hence the casts.
    std::snprintf(expected, sizeof expected, "\n40\n\n0, %d, 10, a.cpp, 5, 0\n2, %d, 30, c.cpp, 7, Texture\n",
                  int(uint32_t(uintptr_t(a))), int(uint32_t(uintptr_t(c))));
    EXPECT_EQ(Text(), expected);

    // The freed slot 1 is the first free one, so the next record takes it.
    void* d = AllocationTracker::New(1, "d.cpp", 8);
    EXPECT_EQ(AllocationTracker::Slot(1).size, 1u);
    EXPECT_STREQ(AllocationTracker::Slot(1).file, "d.cpp");
    AllocationTracker::Delete(a);
    AllocationTracker::Delete(c);
    AllocationTracker::Delete(d);
    out.Clear();
    AllocationTracker::Report();
    EXPECT_EQ(Text(), "\n0\n\n");
}

TEST_F(AllocationTrackerTest, AFullTableReturnsTheBlockUnrecorded) {
    static void* blocks[AllocationTracker::kSlots];
    for (void*& block : blocks) block = AllocationTracker::New(1, "f.cpp", 1);
    out.Clear();
    void* extra = AllocationTracker::New(1000, "extra.cpp", 2);
    ASSERT_NE(extra, nullptr);
    // The loop used numbers 0 to 9999, so the extra block is announced as 10000 before the table
    // is found full.
    EXPECT_EQ(Text(), "new 10000, extra.cpp, 2\nAllocation list is too short\n");
    out.Clear();
    AllocationTracker::Report();
    EXPECT_EQ(Text().find("extra.cpp"), std::string::npos);
    // Ten thousand one-byte blocks make this total; the extra block would have raised it to 11000.
    EXPECT_EQ(Text().substr(0, 9), "\n10000\n\n0");
    AllocationTracker::Delete(extra);
    for (void* block : blocks) AllocationTracker::Delete(block);
}

TEST_F(AllocationTrackerTest, OwnedPointersReleaseOnceThroughTheTracker) {
    struct Counted {
        int* destroyed = nullptr;
        ~Counted() {
            if (destroyed) ++*destroyed;
        }
    };
    int destroyed = 0;
    {
        Owned<Counted> one = MakeOwned<Counted>();
        one->destroyed = &destroyed;
        OwnedArray<Counted> many = MakeOwnedArray<Counted>(3);
        for (size_t i = 0; i < OwnedArrayCount(many); ++i) many[i].destroyed = &destroyed;
        Owned<Counted> moved = std::move(one);  // ownership moves; the block is still freed once
        EXPECT_EQ(OwnedArrayCount(many), 3u);
    }
    // One single object plus three array elements.
    EXPECT_EQ(destroyed, 4);
    EXPECT_EQ(Text(), "delete 0\ndelete[] 1\n");  // in reverse order of declaration
    EXPECT_FALSE(MakeOwnedArray<int>(0));
}
