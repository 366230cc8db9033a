#pragma once
// The drawing threads of the software rasterizer. A frame recorded as a list of DrawCommands is cut
// into blocks of rows, and the calling thread with up to kMaxThreads - 1 workers draws them: each
// thread takes the next undrawn block as soon as it is free, so a busy stretch of the picture (a
// formation, a burst of explosions) never leaves the other threads idle while one works through
// it. Every block runs the commands in order over its own rows, and the fill rule makes blocks
// meet exactly: the picture is the one a single DrawCommandsInRows over the whole target gives,
// whatever the thread count and whichever thread draws which block.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/graphics/raster/rasterizer.h"

namespace raster {

class RowBlockWorkers {
public:
    static constexpr int kMaxThreads = 16;
    // The environment variable that sets the thread count.
    static constexpr const char* kThreadsVariable = "QUORVIK_THREADS";

    RowBlockWorkers() = default;
    RowBlockWorkers(const RowBlockWorkers&) = delete;
    RowBlockWorkers& operator=(const RowBlockWorkers&) = delete;
    ~RowBlockWorkers() { Release(); }

    // The thread count for a setting of kThreadsVariable (nullptr when unset) on a machine with
    // `onlineCores` cores: a whole number from 1 up, held to kMaxThreads; anything else (unset,
    // empty, 0, negative, not a number) gives the core count, itself held to 1..kMaxThreads.
    static int ChooseThreads(const char* setting, long onlineCores);
    // ChooseThreads for this process's environment and this machine's online cores.
    static int DefaultThreads();

    // Draws on `threads` threads from now on (held to 1..kMaxThreads): the calling thread and
    // threads - 1 workers, started or stopped to match. Where a worker cannot be started, fewer
    // draw. Returns the count in effect. Never call it during Draw.
    int Init(int threads);
    // Stops and joins every worker; harmless when none was started or already released.
    void Release();
    int Threads() const { return workerCount_ + 1; }

    // Draws `commands` over the whole target and returns when every row is drawn (Start, then
    // Finish). One caller at a time; with no workers, the calling thread draws everything.
    void Draw(const Target& target, const DrawCommand* commands, int count);
    // Hands `commands` to the workers and returns at once, so that the caller can record the next
    // draws while these are drawn; a job still in flight is finished first (the caller drawing
    // blocks of it too), so jobs are drawn in the order they start. The commands and everything
    // they point at must stay untouched until Finish returns. With no workers, draws at once.
    void Start(const Target& target, const DrawCommand* commands, int count);
    // Draws the rest of the job in flight on the calling thread too and returns when it is all
    // drawn; harmless when none is.
    void Finish();

    // The rows per block for a target of `height` rows drawn by `threads` threads: several blocks a
    // thread, so that the last blocks handed out are short, but not so many that blocks, each of
    // which walks the command list once, cost more than they balance.
    static int RowsPerBlock(int height, int threads);

private:
    void Run();
    // Draws blocks of the current job until none is left. `generation` is the job the caller saw
    // posted; a block ticket of another job is never taken.
    void DrawBlocks(uint32_t generation);

    std::thread workers_[kMaxThreads - 1];
    int workerCount_ = 0;
    bool inFlight_ = false;     // the caller's: a job started and not yet finished

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    bool quit_ = false;
    uint32_t generation_ = 0;   // of the job posted last; written under mutex_

    // The job: written by the caller under mutex_ before the generation moves on, read by a worker
    // under mutex_ when it sees the new generation.
    Target target_;
    const DrawCommand* commands_ = nullptr;
    int count_ = 0, rowsPerBlock_ = 1, blockCount_ = 0;

    // The next block to hand out, with the generation of its job in the high half, so that a worker
    // that wakes late never takes a block of the job after its own.
    std::atomic<uint64_t> ticket_{0};
    std::atomic<int> blocksDone_{0};
};

}  // namespace raster
