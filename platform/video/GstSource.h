#pragma once
// A frame source backed by a GStreamer pipeline: a camera, a network stream, a file, or a
// generated test pattern (for tests and benchmarks). The pipeline runs on GStreamer's
// threads and a worker of this object; the caller only ever waits for a short mutex.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/video/FrameSource.h"
#include "platform/video/LinkWatch.h"
#include "platform/video/PipelineOrder.h"
#include "platform/core/ThreadReaper.h"

namespace platform {

class GstSource final : public FrameSource {
public:
    // description is shown as is after redaction; now_ms is read on the caller's thread only.
    // With a reaper, Stop() and the destructor hand the pipeline's teardown to it and return at
    // once; without one they wait for the teardown (tests, tools).
    GstSource(PipelineSpec order, std::string description, std::function<std::int64_t()> now_ms,
              ThreadReaper* reaper = nullptr);
    ~GstSource() override;
    GstSource(const GstSource&) = delete;
    GstSource& operator=(const GstSource&) = delete;

    void Start() override;
    void Stop() override;
    std::shared_ptr<const Frame> Latest() override;
    SourceStatus Status() override;
    std::string Description() const override;
    FrameListeners::Id Listen(FrameListener listener) override;
    void StopListening(FrameListeners::Id id) override;
    bool Resize(int width, int height) override;

    // How often the source has been rebuilt after losing its stream.
    int Reconnects() const { return watch_.Reconnects(); }
    // Whether it has taken note of its last attempt's failure and waits to try again.
    bool WaitingToRetry() const { return watch_.Waiting(); }

    struct Shared;  // what GStreamer's threads, the worker and the caller share

private:
    void Poll(std::int64_t now_ms);

    PipelineSpec order_;
    std::string description_;
    std::function<std::int64_t()> now_ms_;
    ThreadReaper* reaper_;
    // Outlives every run's state: a listener stays through a restart and a reconnection.
    std::shared_ptr<FrameListeners> listeners_ = std::make_shared<FrameListeners>();
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    LinkWatch watch_;
    bool running_ = false;
};

// A live videotestsrc pipeline delivering frames of the given size; tests and benchmarks.
std::unique_ptr<GstSource> MakeTestPatternSource(int width, int height,
                                                 std::function<std::int64_t()> now_ms,
                                                 int frames = -1);

}  // namespace platform
