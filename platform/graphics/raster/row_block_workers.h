#pragma once
// The drawing threads of the software rasterizer. A frame recorded as a list of DrawCommands is cut
// into blocks of rows, and every block keeps how far down the list it has been drawn. The caller
// posts commands as it records them; each free thread takes a block behind (of its own home first,
// where threads keep homes), draws it up to the last posted command and comes back for more, so the
// threads draw while the caller goes on recording, and a busy stretch of the picture (a formation,
// a burst of explosions) never leaves the other threads idle while one works through it. Posting
// and claiming take no lock, so that many threads do not queue on one; the lock is taken only to
// open and close a job and to sleep. A block is drawn by one thread at a time and always in
// command order, and the fill rule makes blocks meet exactly: the picture is the one a single
// DrawCommandsInRows over the whole target gives, whatever the thread count and whichever thread
// draws which block.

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
    // Posts `commands` for drawing and returns at once, so that the caller can record the next
    // draws while these are drawn. Commands that continue the list in flight (they start where its
    // last posted command ends, on the same target) join it; any others finish the job in flight
    // first (the caller drawing with the workers), so commands are drawn in the order they are
    // posted. The commands and everything they point at must stay untouched until Finish returns.
    // With no workers, draws at once.
    void Start(const Target& target, const DrawCommand* commands, int count);
    // Draws the rest of the job in flight on the calling thread too and returns when it is all
    // drawn; harmless when none is.
    void Finish();

    // The rows per block for a target of `height` rows drawn by `threads` threads: several blocks a
    // thread, so that the last blocks handed out are short, but not so many that the walks of the
    // command list, one for each block or run of blocks drawn, cost more than they balance.
    static int RowsPerBlock(int height, int threads);
    // The rows within which draws recorded one after another may share a command (see the
    // device's record): about a third of a thread's share of the rows.
    static int RowsPerShare(int height, int threads);
    // Whether each thread keeps a home of blocks (see ShareOutHomes): where a thread's share of
    // the rows is at least kLeastHomeRows. With smaller shares, the recording thread sets the
    // frame's pace and the threads' caches hold little of the picture each; there, taking the
    // block furthest behind balances the end of a job better.
    static bool UsesHomes(int height, int threads);

private:
    static constexpr int kMaxBlocks = 256;   // taller targets get taller blocks
    // A claim draws at most this many commands, so that at the end of a job no thread waits long
    // for another's last claim.
    static constexpr int kMostCommandsPerClaim = 128;
    // How many times a worker that has caught up looks again for newly posted commands before it
    // goes to sleep: the recorder posts every few microseconds, and waking a sleeper costs more.
    static constexpr int kLooksBeforeSleeping = 2000;
    static constexpr int kLeastHomeRows = 80;
    // A block's progress, claimed and read without the lock: bit 0 is set while a thread draws the
    // block, the rest is how many commands of the job are drawn over its rows. `home` is the thread
    // that draws it unless it takes another's (0 the caller, 1 up the workers) and `top` its first
    // row, both set when the job opens; `nanoseconds` is how long the job's claims of the block
    // took, written by the thread holding the claim and read when the next job opens. Each on a
    // cache line of its own, so that threads drawing neighbouring blocks do not contend for one line.
    struct alignas(64) Block {
        std::atomic<uint32_t> state{0};
        int home = 0;
        int top = 0;
        int64_t nanoseconds = 0;
    };
    static_assert(sizeof(Block) == 64);
    static constexpr uint32_t kClaimed = 1;
    static uint32_t Drawn(uint32_t state) { return state >> 1; }

    void Run(int self);
    // Cuts the target into blocks of rowsPerBlock_ rows and, where threads keep homes, gives each
    // thread a run of neighbouring rows, its home, from what each block's rows cost in the last job
    // cut the same way (an equal share of the rows when there is none): the runs are cut so that
    // all threads would finish together, the caller's run shorter by the time it spent recording
    // before it drew, and a block in which a home ends is cut in two there. A thread that keeps to
    // the same rows from frame to frame finds their pixels and depths in its own cache; taking
    // blocks in turn moved them from core to core (a tenth of the drawing's time on two threads).
    // Called as a job opens.
    void ShareOutHomes();
    // The first row past block b (the next block's top, or the target's height).
    int BlockBottom(int b) const { return b + 1 < blockCount_ ? blocks_[b + 1].top : target_.height; }
    // Draws blocks behind the posted commands until none unclaimed is; `self` is the calling
    // thread's number (see Block), and `lookAgain` keeps looking for a while for commands still to
    // be posted. A thread takes its home's block furthest behind, with its neighbours of the same
    // home at the same progress, as one run that walks the commands once; with no home block to
    // take, it takes the block furthest behind of another's home, alone. Runs without the lock,
    // inside an open job.
    void DrawWhileBehind(int self, bool lookAgain);
    // Every block is drawn up to the last posted command.
    bool AllDrawn() const;
    // Some block is behind the posted commands and free to claim.
    bool AnyClaimable() const;

    std::thread workers_[kMaxThreads - 1];
    int workerCount_ = 0;
    bool inFlight_ = false;     // the caller's: a job started and not yet finished

    // The job: written by the caller under mutex_ while no worker is inside it (busy_ == 0), read by
    // threads inside it without the lock.
    Target target_;
    const DrawCommand* commands_ = nullptr;
    int rowsPerBlock_ = 1, blockCount_ = 0;
    Block blocks_[kMaxBlocks + kMaxThreads - 1];   // a home may end inside a block and cut it in two
    std::atomic<int> posted_{0};         // written by the caller alone
    std::atomic<int> sleeping_{0};       // workers waiting on wake_ (changed under mutex_)
    std::atomic<bool> finishing_{false}; // the caller is in Finish: nothing more will be posted
    bool homes_ = false;                 // the job's blocks have homes
    // A thread found every block behind claimed and asks that runs be let go: a hint, on a line
    // of its own, read after every command of a run.
    alignas(64) std::atomic<bool> hungry_{false};
    char hungryPad_[63];
    // The caller's, for ShareOutHomes: the last job's cut (rowsPerBlock_ rows a block over a target
    // of lastHeight_ rows, lastBlockCount_ blocks once the homes cut them), when it opened and when
    // the caller began to draw it, in nanoseconds of the steady clock.
    int lastRowsPerBlock_ = 0, lastBlockCount_ = 0, lastHeight_ = 0;
    int64_t jobOpened_ = 0, callerJoined_ = 0;

    // Guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    bool quit_ = false;
    bool jobOpen_ = false;      // threads may enter the job
    int busy_ = 0;              // workers inside the job
};

}  // namespace raster
