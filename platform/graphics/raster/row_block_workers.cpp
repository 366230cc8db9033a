#include "platform/graphics/raster/row_block_workers.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace raster {

int RowBlockWorkers::ChooseThreads(const char* setting, long onlineCores) {
    const int cores = int(std::clamp<long>(onlineCores, 1, kMaxThreads));
    if (!setting || setting[0] == '\0') return cores;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(setting, &end, 10);
    if (end == setting || *end != '\0' || value < 1) return cores;
    if (errno == ERANGE || value > kMaxThreads) return kMaxThreads;
    return int(value);
}

int RowBlockWorkers::DefaultThreads() {
    return ChooseThreads(std::getenv(kThreadsVariable), sysconf(_SC_NPROCESSORS_ONLN));
}

int RowBlockWorkers::RowsPerBlock(int height, int threads) {
    if (threads <= 1) return std::max(height, 1);
    // About three blocks a thread, of at least 8 rows. Every block walks the command list and sets
    // up again each triangle that reaches it, so fewer blocks cost less; three a thread still leave
    // a short last block for the thread that is free first.
    return std::max(height / (3 * threads), 8);
}

int RowBlockWorkers::Init(int threads) {
    const int wanted = std::clamp(threads, 1, kMaxThreads) - 1;
    if (wanted == workerCount_) return Threads();
    Release();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = false;
    }
    for (int i = 0; i < wanted; ++i) {
        try {
            workers_[i] = std::thread(&RowBlockWorkers::Run, this);
        } catch (const std::system_error&) {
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
    if (workerCount_ == 0 || target.height <= RowsPerBlock(target.height, Threads())) {
        Finish();
        DrawCommandsInRows(target, commands, count, 0, target.height);
        return;
    }
    if (inFlight_ && (commands != commands_ + posted_.load(std::memory_order_relaxed) || !SameTarget(target, target_))) {
        Finish();
    }
    if (!inFlight_) {
        // No worker is inside a job here (Finish waited for them all to leave), so the job's fields
        // may be written.
        std::lock_guard<std::mutex> lock(mutex_);
        inFlight_ = true;
        target_ = target;
        commands_ = commands;
        const int tallest = (target.height + kMaxBlocks - 1) / kMaxBlocks;
        rowsPerBlock_ = std::max(RowsPerBlock(target.height, Threads()), tallest);
        blockCount_ = (target.height + rowsPerBlock_ - 1) / rowsPerBlock_;
        for (int b = 0; b < blockCount_; ++b) blocks_[b].state.store(0, std::memory_order_relaxed);
        posted_.store(count, std::memory_order_seq_cst);
        jobOpen_ = true;
        if (sleeping_.load(std::memory_order_relaxed) > 0) wake_.notify_all();
        return;
    }
    // The commands are complete before the count that shows them is stored. A worker going to sleep
    // counts itself in sleeping_ and then looks for work, both under the lock; with both orders
    // sequentially consistent, it either sees these commands or is seen here and woken.
    posted_.store(posted_.load(std::memory_order_relaxed) + count, std::memory_order_seq_cst);
    if (sleeping_.load(std::memory_order_seq_cst) > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        wake_.notify_all();
    }
}

bool RowBlockWorkers::AllDrawn() const {
    const uint32_t complete = uint32_t(posted_.load(std::memory_order_seq_cst)) << 1;
    for (int b = 0; b < blockCount_; ++b) {
        if (blocks_[b].state.load(std::memory_order_seq_cst) != complete) return false;
    }
    return true;
}

bool RowBlockWorkers::AnyClaimable() const {
    const uint32_t posted = uint32_t(posted_.load(std::memory_order_seq_cst));
    for (int b = 0; b < blockCount_; ++b) {
        const uint32_t state = blocks_[b].state.load(std::memory_order_seq_cst);
        if (!(state & kClaimed) && Drawn(state) < posted) return true;
    }
    return false;
}

void RowBlockWorkers::Finish() {
    if (!inFlight_) return;
    finishing_.store(true, std::memory_order_seq_cst);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        lock.unlock();
        DrawWhileBehind(false);
        lock.lock();
        // A worker still draws a block; it may leave the block behind (a claim draws at most
        // kMostCommandsPerClaim), and then this thread takes it up again. Workers notify done_
        // under the lock after every claim while finishing_ is set.
        done_.wait(lock, [this] { return AllDrawn() || AnyClaimable(); });
        if (AllDrawn()) break;
    }
    jobOpen_ = false;
    done_.wait(lock, [this] { return busy_ == 0; });
    finishing_.store(false, std::memory_order_relaxed);
    inFlight_ = false;
    commands_ = nullptr;
    posted_.store(0, std::memory_order_relaxed);
    blockCount_ = 0;
}

namespace {
// A short wait in a loop that looks for work: lets the other thread of a core run, and spares the
// memory system.
inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}
}  // namespace

void RowBlockWorkers::DrawWhileBehind(bool lookAgain) {
    int looks = 0;
    for (;;) {
        // The block furthest behind: at the end of a job it has the most left to draw.
        const uint32_t posted = uint32_t(posted_.load(std::memory_order_acquire));
        int chosen = -1;
        uint32_t chosenState = 0;
        for (int b = 0; b < blockCount_; ++b) {
            const uint32_t state = blocks_[b].state.load(std::memory_order_relaxed);
            if (!(state & kClaimed) && Drawn(state) < posted && (chosen < 0 || Drawn(state) < Drawn(chosenState))) {
                chosen = b;
                chosenState = state;
            }
        }
        if (chosen < 0) {
            if (!lookAgain || ++looks > kLooksBeforeSleeping || finishing_.load(std::memory_order_relaxed)) return;
            Relax();
            continue;
        }
        // Claimed only if no other thread claimed or drew it since it was read; the acquire makes
        // the last drawer's pixels visible before this thread draws over them.
        if (!blocks_[chosen].state.compare_exchange_strong(chosenState, chosenState | kClaimed,
                                                           std::memory_order_acq_rel, std::memory_order_relaxed)) {
            continue;
        }
        looks = 0;
        const uint32_t drawn = Drawn(chosenState);
        const int count = std::min(int(posted - drawn), kMostCommandsPerClaim);
        const int y0 = chosen * rowsPerBlock_, y1 = std::min(y0 + rowsPerBlock_, target_.height);
        DrawCommandsInRows(target_, commands_ + drawn, count, y0, y1);
        blocks_[chosen].state.store((drawn + uint32_t(count)) << 1, std::memory_order_seq_cst);
        // The caller may wait for this block in Finish: tell it under the lock, so that it is either
        // still to test its condition (and sees the block) or already waiting (and wakes).
        if (finishing_.load(std::memory_order_seq_cst)) {
            std::lock_guard<std::mutex> lock(mutex_);
            done_.notify_all();
        }
    }
}

void RowBlockWorkers::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (quit_) return;
        if (jobOpen_ && AnyClaimable()) {
            ++busy_;
            lock.unlock();
            DrawWhileBehind(true);
            lock.lock();
            if (--busy_ == 0 && !jobOpen_) done_.notify_all();
            continue;
        }
        sleeping_.fetch_add(1, std::memory_order_seq_cst);
        if (!quit_ && !(jobOpen_ && AnyClaimable())) wake_.wait(lock);
        sleeping_.fetch_sub(1, std::memory_order_seq_cst);
    }
}

}  // namespace raster
