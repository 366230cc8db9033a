// The headless display back end: a list of displays kept in memory.

#include <cstdio>

#include "platform/display/display_back_end.h"
#include "platform/display/headless/headless_displays.h"

namespace {
struct Entry {
    char name[128];
    int32_t width, height;
};
// The same two displays as in Reset, so the list is usable before any call to it. Change both
// places together.
Entry gDisplays[kMaxHeadlessDisplays] = {{"Headless Display", 1920, 1080}, {"Headless Side Display", 1024, 768}};
int gCount = 2;
}  // namespace

void HeadlessDisplays::Reset() {
    const HeadlessDisplay fixed[] = {{"Headless Display", 1920, 1080}, {"Headless Side Display", 1024, 768}};
    Set(fixed, 2);
}

// The count grows as entries are filled, so it never covers a stale one: a null list gives 0, ten
// displays give 8. A null name is stored as an empty one.
void HeadlessDisplays::Set(const HeadlessDisplay* displays, int count) {
    gCount = 0;
    for (int i = 0; displays && i < count && i < kMaxHeadlessDisplays; ++i) {
        std::snprintf(gDisplays[i].name, sizeof gDisplays[i].name, "%s", displays[i].name ? displays[i].name : "");
        gDisplays[i].width = displays[i].width;
        gDisplays[i].height = displays[i].height;
        ++gCount;
    }
}

int DisplayBackEndCount() { return gCount; }

bool DisplayBackEndInfo(int index, char* name, size_t nameSize, int32_t* width, int32_t* height) {
    // Entries at or past gCount may still hold an earlier list.
    if (index < 0 || index >= gCount) return false;
    std::snprintf(name, nameSize, "%s", gDisplays[index].name);
    *width = gDisplays[index].width;
    *height = gDisplays[index].height;
    return true;
}
