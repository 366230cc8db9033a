#pragma once
// A second drawing thread for the software rasterizer. A frame recorded as a list of DrawCommands is
// drawn in two horizontal bands at once: the upper band on the calling thread, the lower on the
// worker. The fill rule makes the two halves meet exactly, so the picture is the one a single
// DrawCommandsInRows over the whole target gives.

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/graphics/raster/rasterizer.h"

namespace raster {

class BandWorker {
public:
    BandWorker() = default;
    BandWorker(const BandWorker&) = delete;
    BandWorker& operator=(const BandWorker&) = delete;
    ~BandWorker() { Release(); }

    // Starts the worker thread. False when no thread could be started: DrawInTwoBands then draws
    // everything on the calling thread. Calling it again while started does nothing.
    bool Init();
    // Stops and joins the worker; harmless when never started or already released.
    void Release();

    // Draws `commands` over the whole target and returns when both bands are done. One caller at a
    // time: the worker holds a single job.
    void DrawInTwoBands(const Target& target, const DrawCommand* commands, int count);

    bool Started() const { return thread_.joinable(); }

private:
    void Run();

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    bool quit_ = false;
    unsigned posted_ = 0, finished_ = 0;  // job generations
    Target target_;
    const DrawCommand* commands_ = nullptr;
    int count_ = 0, y0_ = 0, y1_ = 0;
};

}  // namespace raster
