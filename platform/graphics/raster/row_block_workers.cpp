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
    // About four blocks a thread, of 8 to 64 rows.
    return std::clamp(height / (4 * threads), 8, 64);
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

void RowBlockWorkers::Start(const Target& target, const DrawCommand* commands, int count) {
    Finish();
    const int rows = RowsPerBlock(target.height, Threads());
    const int blocks = target.height > 0 ? (target.height + rows - 1) / rows : 0;
    if (workerCount_ == 0 || blocks <= 1) {
        DrawCommandsInRows(target, commands, count, 0, target.height);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        target_ = target;
        commands_ = commands;
        count_ = count;
        rowsPerBlock_ = rows;
        blockCount_ = blocks;
        ++generation_;
        ticket_.store(uint64_t(generation_) << 32, std::memory_order_relaxed);
        blocksDone_.store(0, std::memory_order_relaxed);
    }
    inFlight_ = true;
    wake_.notify_all();
}

void RowBlockWorkers::Finish() {
    if (!inFlight_) return;
    inFlight_ = false;
    uint32_t generation;
    int blocks;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        generation = generation_;
        blocks = blockCount_;
    }
    DrawBlocks(generation);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this, blocks] { return blocksDone_.load(std::memory_order_acquire) == blocks; });
}

void RowBlockWorkers::DrawBlocks(uint32_t generation) {
    // The job as posted with `generation`: it cannot change before all its blocks are done.
    Target target;
    const DrawCommand* commands;
    int count, rows, blocks;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (generation_ != generation) return;
        target = target_;
        commands = commands_;
        count = count_;
        rows = rowsPerBlock_;
        blocks = blockCount_;
    }
    for (;;) {
        uint64_t ticket = ticket_.load(std::memory_order_relaxed);
        do {
            if (uint32_t(ticket >> 32) != generation || int(uint32_t(ticket)) >= blocks) return;
        } while (!ticket_.compare_exchange_weak(ticket, ticket + 1, std::memory_order_relaxed));
        const int y0 = int(uint32_t(ticket)) * rows;
        DrawCommandsInRows(target, commands, count, y0, std::min(y0 + rows, target.height));
        if (blocksDone_.fetch_add(1, std::memory_order_acq_rel) + 1 == blocks) {
            std::lock_guard<std::mutex> lock(mutex_);
            done_.notify_one();
        }
    }
}

void RowBlockWorkers::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    uint32_t seen = generation_;
    for (;;) {
        wake_.wait(lock, [this, seen] { return quit_ || generation_ != seen; });
        if (quit_) return;
        seen = generation_;
        lock.unlock();
        DrawBlocks(seen);
        lock.lock();
    }
}

}  // namespace raster
