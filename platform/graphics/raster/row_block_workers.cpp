/*
 * Draws lists of recorded commands on several threads by cutting the target into horizontal blocks
 * of rows. Start posts commands to the current job, and workers and the thread calling Finish
 * claim blocks and bring each up to the posted count. A block has one claimant at a time and takes
 * its commands in order, so overlapping draws land as recorded. The mutex guards the job and block
 * state but is released while pixels are drawn. Start, Finish, Init and Release belong to one
 * controlling thread, and posted commands must stay in place until Finish returns.
 */
#include "platform/graphics/raster/row_block_workers.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace raster {

int RowBlockWorkers::ChooseThreads(const char* setting, long onlineCores) {
    // A failed processor query (-1) becomes one thread here.
    const int cores = int(std::clamp<long>(onlineCores, 1, kMaxThreads));
    if (!setting || setting[0] == '\0') return cores;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(setting, &end, 10);
    if (end == setting || *end != '\0' || value < 1) return cores;
    // Overflow saturates, so a huge number gives kMaxThreads; a hugely negative one already fell
    // back to the core count above.
    if (errno == ERANGE || value > kMaxThreads) return kMaxThreads;
    return int(value);
}

int RowBlockWorkers::DefaultThreads() {
    return ChooseThreads(std::getenv(kThreadsVariable), sysconf(_SC_NPROCESSORS_ONLN));
}

int RowBlockWorkers::RowsPerBlock(int height, int threads) {
    if (threads <= 1) return std::max(height, 1);
    // About four blocks a thread, of 8 to 64 rows.
    return std::clamp(height / (4 * threads), 8, 64);
}

int RowBlockWorkers::Init(int threads) {
    // One fewer than asked, because the calling thread draws too, in Finish.
    const int wanted = std::clamp(threads, 1, kMaxThreads) - 1;
    if (wanted == workerCount_) return Threads();
    Release();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // An earlier Release leaves this true, which would make new workers return at once.
        quit_ = false;
    }
    for (int i = 0; i < wanted; ++i) {
        try {
            workers_[i] = std::thread(&RowBlockWorkers::Run, this);
        } catch (const std::system_error&) {
            // Carries on with the workers that did start.
            break;
        }
        ++workerCount_;
    }
    return Threads();
}

void RowBlockWorkers::Release() {
    Finish();
    if (workerCount_ == 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (int i = 0; i < workerCount_; ++i) workers_[i].join();
    workerCount_ = 0;
}

void RowBlockWorkers::Draw(const Target& target, const DrawCommand* commands, int count) {
    Start(target, commands, count);
    Finish();
}

namespace {
bool SameTarget(const Target& a, const Target& b) {
    return a.pixels == b.pixels && a.width == b.width && a.height == b.height && a.pitch == b.pitch &&
           a.format == b.format && a.depth == b.depth && a.depthPitch == b.depthPitch;
}
}  // namespace

void RowBlockWorkers::Start(const Target& target, const DrawCommand* commands, int count) {
    if (count <= 0) return;
    // A single block gains nothing from workers; Finish comes first so that earlier commands are
    // drawn before these.
    if (workerCount_ == 0 || target.height <= RowsPerBlock(target.height, Threads())) {
        Finish();
        DrawCommandsInRows(target, commands, count, 0, target.height);
        return;
    }
    // A job holds one target and one contiguous command array: after 10 commands posted from p,
    // only a Start at p + 10 on the same target extends it.
    if (inFlight_ && (commands != commands_ + posted_ || !SameTarget(target, target_))) Finish();
    std::lock_guard<std::mutex> lock(mutex_);
    if (!inFlight_) {
        inFlight_ = true;
        target_ = target;
        commands_ = commands;
        posted_ = 0;
        // Rounded up, so that the block count never exceeds kMaxBlocks.
        const int tallest = (target.height + kMaxBlocks - 1) / kMaxBlocks;
        rowsPerBlock_ = std::max(RowsPerBlock(target.height, Threads()), tallest);
        blockCount_ = (target.height + rowsPerBlock_ - 1) / rowsPerBlock_;
        for (int b = 0; b < blockCount_; ++b) blocks_[b] = Block{};
    }
    posted_ += count;
    // Workers still awake need no signal, as they look for blocks again under the mutex before
    // sleeping.
    if (sleeping_ > 0) wake_.notify_all();
}

bool RowBlockWorkers::AllDrawn() const {
    for (int b = 0; b < blockCount_; ++b) {
        if (blocks_[b].claimed || blocks_[b].drawn != posted_) return false;
    }
    return true;
}

void RowBlockWorkers::Finish() {
    if (!inFlight_) return;
    std::unique_lock<std::mutex> lock(mutex_);
    finishing_ = true;
    for (;;) {
        DrawWhileBehind(lock);
        if (AllDrawn()) break;
        // A worker still draws a block; it may leave the block behind (commands posted after it
        // claimed it), and then this thread takes it up again.
        done_.wait(lock);
    }
    finishing_ = false;
    inFlight_ = false;
    commands_ = nullptr;
    posted_ = blockCount_ = 0;
}

// Entered and left with the lock held.
void RowBlockWorkers::DrawWhileBehind(std::unique_lock<std::mutex>& lock) {
    for (;;) {
        // The block furthest behind: at the end of a job it has the most left to draw.
        int chosen = -1;
        for (int b = 0; b < blockCount_; ++b) {
            const Block& block = blocks_[b];
            if (!block.claimed && block.drawn < posted_ && (chosen < 0 || block.drawn < blocks_[chosen].drawn)) {
                chosen = b;
            }
        }
        if (chosen < 0) return;
        Block& block = blocks_[chosen];
        block.claimed = true;
        const Target target = target_;
        const DrawCommand* commands = commands_ + block.drawn;
        const int count = std::min(posted_ - block.drawn, kMostCommandsPerClaim), drawnTo = block.drawn + count;
        // For 500 rows in blocks of 31, block 16 starts at 496 and is cut to end at 500.
        const int y0 = chosen * rowsPerBlock_, y1 = std::min(y0 + rowsPerBlock_, target.height);
        lock.unlock();
        DrawCommandsInRows(target, commands, count, y0, y1);
        lock.lock();
        block.drawn = drawnTo;
        block.claimed = false;
        if (finishing_) done_.notify_one();
    }
}

void RowBlockWorkers::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (quit_) return;
        DrawWhileBehind(lock);
        ++sleeping_;
        // Needs no predicate: a spurious wake merely repeats the search.
        wake_.wait(lock);
        --sleeping_;
    }
}

}  // namespace raster
