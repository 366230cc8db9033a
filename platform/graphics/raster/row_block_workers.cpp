#include "platform/graphics/raster/row_block_workers.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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

int RowBlockWorkers::RowsPerShare(int height, int threads) {
    return threads <= 1 ? std::max(height, 1) : std::max(height / (3 * threads), 8);
}

int RowBlockWorkers::RowsPerBlock(int height, int threads) {
    // Without homes, about three blocks a thread, of at least 8 rows (RowsPerShare): every block
    // walks the command list and sets up again each triangle that reaches it, so fewer blocks cost
    // less; three a thread still leave a short last block for the thread that is free first. With
    // homes, about eight a thread: a thread draws its home's blocks together, so they walk the
    // command list once, and small blocks let the homes be cut finely and leave short blocks to
    // take at the end.
    if (!UsesHomes(height, threads)) return RowsPerShare(height, threads);
    return std::max(height / (8 * threads), 8);
}

bool RowBlockWorkers::UsesHomes(int height, int threads) { return threads > 1 && height / threads >= kLeastHomeRows; }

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
            workers_[i] = std::thread(&RowBlockWorkers::Run, this, i + 1);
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

namespace {
int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

void RowBlockWorkers::ShareOutHomes() {
    const int threads = Threads();
    const int height = target_.height;
    const int uniformCount = (height + rowsPerBlock_ - 1) / rowsPerBlock_;
    homes_ = UsesHomes(height, threads);
    // The last job's blocks, read before this job's replace them: how long each one's rows took.
    const bool measured = homes_ && rowsPerBlock_ == lastRowsPerBlock_ && height == lastHeight_;
    const int lastCount = measured ? lastBlockCount_ : 0;
    int64_t total = 0;
    for (int b = 0; b < lastCount; ++b) total += blocks_[b].nanoseconds;
    // Where the homes end: ends[t] is the first row past thread t's home (the last thread's ends at
    // the bottom).
    int ends[kMaxThreads] = {};
    if (homes_ && total > 0) {
        // The caller's home comes first, its share shortened by its recording; the workers' follow
        // in turn. Each home ends at the row where the last job's time, spread evenly over each
        // block's rows, reaches its share, so that the homes need not end where blocks do: a block
        // is about an eighth of a thread's share, and homes cut at whole blocks left one thread
        // finishing up to half a block after the other (a twentieth of the frame at 640 x 480 on
        // two threads).
        const int64_t recording = std::max<int64_t>(callerJoined_ - jobOpened_, 0);
        const double share = double(total + recording) / threads;
        double before = double(recording);
        int t = 0;
        for (int b = 0; b < lastCount && t < threads - 1; ++b) {
            const int top = blocks_[b].top, bottom = b + 1 < lastCount ? blocks_[b + 1].top : height;
            const double took = double(blocks_[b].nanoseconds);
            while (t < threads - 1 && before + took >= share * (t + 1)) {
                const double part = took > 0 ? (share * (t + 1) - before) / took : 0.0;
                ends[t++] = std::clamp(top + int(part * (bottom - top) + 0.5), top, bottom);
            }
            before += took;
        }
        for (; t < threads - 1; ++t) ends[t] = height;
    } else if (homes_) {
        for (int t = 0; t < threads - 1; ++t) ends[t] = height * (t + 1) / threads;
    }
    // The blocks: rowsPerBlock_ rows each, cut again where a home ends inside one.
    blockCount_ = 0;
    int home = 0;
    for (int u = 0; u < uniformCount; ++u) {
        const int top = u * rowsPerBlock_, bottom = std::min(top + rowsPerBlock_, height);
        int from = top;
        while (homes_ && home < threads - 1 && ends[home] < bottom) {
            if (ends[home] > from) {
                blocks_[blockCount_].top = from;
                blocks_[blockCount_++].home = home;
                from = ends[home];
            }
            ++home;
        }
        blocks_[blockCount_].top = from;
        blocks_[blockCount_++].home = homes_ ? home : -1;
    }
    for (int b = 0; b < blockCount_; ++b) {
        blocks_[b].nanoseconds = 0;
        blocks_[b].state.store(0, std::memory_order_relaxed);
    }
    lastBlockCount_ = blockCount_;
    lastHeight_ = height;
    lastRowsPerBlock_ = rowsPerBlock_;
    jobOpened_ = callerJoined_ = SteadyNanoseconds();
}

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
        ShareOutHomes();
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
    callerJoined_ = SteadyNanoseconds();
    finishing_.store(true, std::memory_order_seq_cst);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        lock.unlock();
        DrawWhileBehind(0, false);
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

void RowBlockWorkers::DrawWhileBehind(int self, bool lookAgain) {
    int looks = 0;
    bool asked = false;   // this thread set hungry_
    for (;;) {
        // The block furthest behind, of this thread's home first: at the end of a job it has the
        // most left to draw.
        const uint32_t posted = uint32_t(posted_.load(std::memory_order_acquire));
        int chosen = -1, mine = -1;
        uint32_t chosenState = 0, mineState = 0;
        bool behind = false;
        for (int b = 0; b < blockCount_; ++b) {
            const uint32_t state = blocks_[b].state.load(std::memory_order_relaxed);
            if (Drawn(state) >= posted) continue;
            behind = true;
            if (state & kClaimed) continue;
            if (chosen < 0 || Drawn(state) < Drawn(chosenState)) {
                chosen = b;
                chosenState = state;
            }
            if (blocks_[b].home == self && (mine < 0 || Drawn(state) < Drawn(mineState))) {
                mine = b;
                mineState = state;
            }
        }
        if (chosen < 0) {
            const bool finishing = finishing_.load(std::memory_order_relaxed);
            if (!behind && (!lookAgain || finishing)) return;
            if (behind && homes_ && !hungry_.load(std::memory_order_relaxed)) {
                hungry_.store(true, std::memory_order_relaxed);
                asked = true;
            }
            // With homes, the last runs are let go in parts as threads ask, so a thread finishing
            // looks for them for a while; without, it leaves the rest to the claims in hand.
            if (++looks > kLooksBeforeSleeping || (finishing && !homes_)) return;
            Relax();
            continue;
        }
        const bool home = mine >= 0;
        if (home) {
            chosen = mine;
            chosenState = mineState;
        }
        // Claimed only if no other thread claimed or drew it since it was read; the acquire makes
        // the last drawer's pixels visible before this thread draws over them.
        const auto claim = [&](int b) {
            uint32_t expected = chosenState;
            return blocks_[b].state.compare_exchange_strong(expected, chosenState | kClaimed, std::memory_order_acq_rel,
                                                            std::memory_order_relaxed);
        };
        if (!claim(chosen)) continue;
        looks = 0;
        if (asked) {
            hungry_.store(false, std::memory_order_relaxed);
            asked = false;
        }
        int first = chosen, last = chosen;
        if (home) {
            while (last + 1 < blockCount_ && blocks_[last + 1].home == self && claim(last + 1)) ++last;
            while (first > 0 && blocks_[first - 1].home == self && claim(first - 1)) --first;
        }
        const uint32_t drawn = Drawn(chosenState);
        const int most = std::min(int(posted - drawn), kMostCommandsPerClaim);
        const int y0 = blocks_[first].top, y1 = BlockBottom(last);
        const int64_t began = SteadyNanoseconds();
        // A run of several blocks lets them go after any command once another thread has asked,
        // so that they can be shared out again.
        int count = 0;
        while (count < most) {
            DrawCommandsInRows(target_, commands_ + drawn + count, 1, y0, y1);
            ++count;
            if (first < last && hungry_.load(std::memory_order_relaxed)) {
                hungry_.store(false, std::memory_order_relaxed);
                break;
            }
        }
        // The run's time, spread over its blocks by their rows.
        const int64_t took = SteadyNanoseconds() - began;
        for (int b = first; b <= last; ++b) {
            blocks_[b].nanoseconds += took * (BlockBottom(b) - blocks_[b].top) / std::max(y1 - y0, 1);
            blocks_[b].state.store((drawn + uint32_t(count)) << 1, std::memory_order_seq_cst);
        }
        // The caller may wait for these blocks in Finish: tell it under the lock, so that it is
        // either still to test its condition (and sees the blocks) or already waiting (and wakes).
        if (finishing_.load(std::memory_order_seq_cst)) {
            std::lock_guard<std::mutex> lock(mutex_);
            done_.notify_all();
        }
    }
}

void RowBlockWorkers::Run(int self) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (quit_) return;
        if (jobOpen_ && AnyClaimable()) {
            ++busy_;
            lock.unlock();
            DrawWhileBehind(self, true);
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
