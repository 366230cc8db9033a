/*
 * Splits one drawing between the caller and a long-lived thread. The job sits in members guarded
 * by mutex_; raising posted_ publishes it, and the thread answers by copying that number into
 * finished_. Unequal counters mean work is pending, equal ones that the thread is idle.
 */
#include "platform/graphics/raster/band_worker.h"

#include <system_error>

namespace raster {

bool BandWorker::Init() {
    if (thread_.joinable()) return true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = false;
        // Equal counters mean the new thread starts with no job to take.
        posted_ = finished_ = 0;
    }
    try {
        thread_ = std::thread(&BandWorker::Run, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void BandWorker::Release() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void BandWorker::DrawInTwoBands(const Target& target, const DrawCommand* commands, int count) {
    if (!thread_.joinable() || target.height < 2) {
        DrawCommandsInRows(target, commands, count, 0, target.height);
        return;
    }
    // A height of 5 gives 2: rows 0 and 1 here, rows 2 to 4 on the worker.
    const int split = target.height / 2;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        target_ = target;
        commands_ = commands;
        count_ = count;
        y0_ = split;
        y1_ = target.height;
        ++posted_;
    }
    wake_.notify_one();
    DrawCommandsInRows(target, commands, count, 0, split);
    std::unique_lock<std::mutex> lock(mutex_);
    // Only the pointer to the commands was stored, so the caller's array must stay valid until
    // this wait ends. If the worker finished first, the condition already holds.
    done_.wait(lock, [this] { return finished_ == posted_; });
}

void BandWorker::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || posted_ != finished_; });
        if (quit_) return;
        const Target target = target_;
        const DrawCommand* commands = commands_;
        const int count = count_, y0 = y0_, y1 = y1_;
        const unsigned job = posted_;
        lock.unlock();
        DrawCommandsInRows(target, commands, count, y0, y1);
        lock.lock();
        finished_ = job;
        done_.notify_one();
    }
}

}  // namespace raster
