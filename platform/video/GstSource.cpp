#include "platform/video/GstSource.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/video/CameraNode.h"
#include "platform/video/GstInit.h"
#include "platform/video/GstPipelines.h"
#include "platform/video/MappableFramePool.h"
#include "platform/video/ProblemText.h"
#include "platform/video/RedactUrl.h"

namespace platform {

struct GstSource::Shared {
    Shared(std::string source_location, PipelineSpec::Input source_input, std::shared_ptr<FrameListeners> told)
        : location(std::move(source_location)), input(source_input), listeners(std::move(told)) {}

    const std::string location;  // only to mask its password in texts
    const PipelineSpec::Input input;
    const std::shared_ptr<FrameListeners> listeners;
    std::mutex m;
    std::condition_variable wake;  // for the worker

    // Guarded by m. Each attempt gets a new generation; callbacks of an older one are
    // ignored, since a torn-down pipeline may still report on its way out.
    std::uint64_t generation = 0;
    bool want_running = false;
    bool stop = false;
    bool rewind = false;
    std::string failure;
    Retry retry = Retry::Soon;  // after failure
    // The frame size the next pipeline is built for.
    int width = 0;
    int height = 0;
    // An RTSP server refused TCP: attempts ask for UDP until one of them brings no frame, when
    // TCP, which gets through NAT, is asked for again.
    bool rtsp_over_udp = false;
    std::uint64_t attempt_sequence = 0;  // sequence when the current attempt began
    std::shared_ptr<const Frame> latest;
    std::uint64_t sequence = 0;
    // Which buffer latest borrows from: the sink hands a prerolled buffer on again once it plays.
    const void* latest_buffer = nullptr;
    std::uint64_t latest_pts = 0;

    void Publish(std::uint64_t gen, const std::shared_ptr<Frame>& frame, const void* buffer, std::uint64_t pts) {
        {
            const std::lock_guard lock(m);
            if (gen != generation) return;
            // A borrowing frame keeps its buffer, so no other buffer can have its address yet.
            if (latest && buffer != nullptr && buffer == latest_buffer && pts == latest_pts) return;
            latest_buffer = buffer;
            latest_pts = pts;
            frame->sequence = ++sequence;
            latest = frame;
        }
        // Outside m: a listener may take its time (it may put the frame on the screen), and
        // Latest() must not wait for it.
        listeners->Tell(frame);
    }

    void Fail(std::uint64_t gen, const std::string& text, Retry then = Retry::Soon) {
        const std::string safe = RedactText(text, location);
        const std::lock_guard lock(m);
        if (gen == generation && failure.empty()) {
            failure = safe;
            retry = then;
        }
    }

    // The attempt of generation gen starts over on UDP, unnoticed by the caller: it is
    // still waiting for its first frame. False when it asked for UDP already.
    bool FallBackToUdp(std::uint64_t gen) {
        {
            const std::lock_guard lock(m);
            if (gen != generation || rtsp_over_udp) return false;
            rtsp_over_udp = true;
            ++generation;
        }
        wake.notify_one();
        return true;
    }

    // What the next pipeline is to be: order at the size and over the transport now wanted.
    PipelineSpec Attempt(const PipelineSpec& order) {
        PipelineSpec attempt = order;
        const std::lock_guard lock(m);
        attempt.width = width;
        attempt.height = height;
        attempt.rtsp_over_udp = rtsp_over_udp;
        return attempt;
    }

    void RequestRewind(std::uint64_t gen) {
        {
            const std::lock_guard lock(m);
            if (gen != generation) return;
            rewind = true;
        }
        wake.notify_one();
    }
};

namespace {

// The sink's caps of the frame before and what they say: the caps stay the same from frame to
// frame, and reading them afresh parses their text each time. The reference held keeps the
// pointer from being given to other caps.
class CapsMemo {
public:
    CapsMemo() = default;
    CapsMemo(const CapsMemo&) = delete;
    CapsMemo& operator=(const CapsMemo&) = delete;
    ~CapsMemo() {
        if (caps_ != nullptr) gst_caps_unref(caps_);
    }

    // What the caps say; null when they describe no video.
    const GstVideoInfo* Read(GstCaps* caps) {
        if (caps != caps_) {
            if (!gst_video_info_from_caps(&info_, caps)) return nullptr;
            gst_caps_replace(&caps_, caps);
        }
        return &info_;
    }

private:
    GstCaps* caps_ = nullptr;
    GstVideoInfo info_{};
};

// What one pipeline's callbacks carry: freed by GStreamer when the pipeline goes.
struct Ticket {
    std::shared_ptr<GstSource::Shared> shared;
    std::uint64_t generation;
    bool loop;
    // Only the sink's streaming thread touches it: both of its callbacks run there, one at a
    // time, under the sink pad's stream lock.
    CapsMemo caps{};
};

void FreeTicket(gpointer data) { delete static_cast<Ticket*>(data); }

// A decoded picture held mapped for as long as a frame shows it. The mapping holds a reference
// to the buffer; the sample is not kept, since the sink reuses it.
struct MappedBuffer {
    GstVideoFrame mapped{};
    bool ok = false;
    MappedBuffer(const GstVideoInfo* info, GstBuffer* buffer)
        : ok(gst_video_frame_map(&mapped, info, buffer, GST_MAP_READ) != 0) {}
    MappedBuffer(const MappedBuffer&) = delete;
    MappedBuffer& operator=(const MappedBuffer&) = delete;
    ~MappedBuffer() {
        if (ok) gst_video_frame_unmap(&mapped);
    }
};

// Device and hardware buffers are few and must go back soon (a camera stalls without them);
// buffers in plain memory, and in memory files of the program's own, are the pipeline's to
// allocate afresh.
bool MustCopy(GstBuffer* buffer, const MappableMemory* file, PipelineSpec::Input input) {
    if (file != nullptr) return false;
    if (input == PipelineSpec::Input::Camera) return true;
    for (guint i = 0; i < gst_buffer_n_memory(buffer); ++i) {
        if (!gst_memory_is_type(gst_buffer_peek_memory(buffer, i), GST_ALLOCATOR_SYSMEM)) return true;
    }
    return false;
}

// The sample as a frame; null when unreadable. The frame borrows the buffer unless it must be
// copied.
std::shared_ptr<Frame> FrameFromSample(GstSample* sample, PipelineSpec::Input input, CapsMemo& memo) {
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (caps == nullptr || buffer == nullptr) return nullptr;
    const GstVideoInfo* info = memo.Read(caps);
    if (info == nullptr || GST_VIDEO_INFO_FORMAT(info) != GST_VIDEO_FORMAT_BGRx) return nullptr;
    auto held = std::make_shared<MappedBuffer>(info, buffer);
    if (!held->ok) return nullptr;
    auto frame = std::make_shared<Frame>();
    frame->width = GST_VIDEO_FRAME_WIDTH(&held->mapped);
    frame->height = GST_VIDEO_FRAME_HEIGHT(&held->mapped);
    frame->stride = static_cast<std::size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&held->mapped, 0));
    const auto* data = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&held->mapped, 0));
    const MappableMemory* file = MappableMemoryOf(buffer);
    if (MustCopy(buffer, file, input)) {
        frame->bgrx.assign(data, data + frame->stride * static_cast<std::size_t>(frame->height));
    } else {
        frame->borrowed = data;
        if (file != nullptr) {
            // The mapping starts at the memory's offset in the file.
            const auto* mapped = static_cast<const std::uint8_t*>(held->mapped.map[0].data);
            frame->mappable = file;
            frame->mappable_offset = gst_buffer_peek_memory(buffer, 0)->offset + static_cast<std::size_t>(data - mapped);
        }
        frame->keeper = std::move(held);
    }
    return frame;
}

void PublishSample(GstSample* sample, Ticket& ticket) {
    const std::shared_ptr<Frame> frame = FrameFromSample(sample, ticket.shared->input, ticket.caps);
    const GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (frame) {
        ticket.shared->Publish(ticket.generation, frame, frame->borrowed != nullptr ? buffer : nullptr,
                               GST_BUFFER_PTS(buffer));
    }
    gst_sample_unref(sample);
}

GstFlowReturn OnNewSample(GstAppSink* sink, gpointer data) {
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (sample != nullptr) PublishSample(sample, *static_cast<Ticket*>(data));
    return GST_FLOW_OK;
}

// A file's first picture, shown as soon as it is decoded rather than when the clock reaches it.
GstFlowReturn OnNewPreroll(GstAppSink* sink, gpointer data) {
    GstSample* sample = gst_app_sink_pull_preroll(sink);
    if (sample != nullptr) PublishSample(sample, *static_cast<Ticket*>(data));
    return GST_FLOW_OK;
}

void OnBusError(const Ticket& ticket, GstMessage* message) {
    const BusError error = ReadBusError(message);
    GstSource::Shared& shared = *ticket.shared;
    if (shared.input == PipelineSpec::Input::Url && RefusesTransport(error) &&
        shared.FallBackToUdp(ticket.generation)) {
        return;
    }
    std::string text = ProblemText(shared.input, error);
    // What v4l2src says of a camera pulled out depends on the call it was in ("Failed to
    // allocate a buffer", a failed poll): a node that is gone says it better.
    if (shared.input == PipelineSpec::Input::Camera) {
        bool gone = false;
        IdentityOf(shared.location, &gone);
        if (gone) text = kCameraUnplugged;
    }
    shared.Fail(ticket.generation, text, LoginRefused(shared.input, error) ? Retry::Patiently : Retry::Soon);
}

// Runs on whichever thread posts; it only records, the worker and the caller act. A sync
// handler that answers GST_BUS_DROP owns the message and must unref it: a message holds a
// reference to the element that posted it, and the pipeline posts its own state changes.
GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer data) {
    const auto* ticket = static_cast<const Ticket*>(data);
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR: OnBusError(*ticket, message); break;
        case GST_MESSAGE_EOS:
            if (ticket->loop) {
                ticket->shared->RequestRewind(ticket->generation);
            } else {
                ticket->shared->Fail(ticket->generation, EndOfStreamText(ticket->shared->input));
            }
            break;
        default: break;
    }
    gst_message_unref(message);
    return GST_BUS_DROP;
}

PipelinePtr StartPipeline(const PipelineSpec& order,
                          const std::shared_ptr<GstSource::Shared>& shared,
                          std::uint64_t generation, CameraLocator* camera) {
    PipelineSpec attempt = shared->Attempt(order);
    if (camera != nullptr) {
        attempt.location = camera->Node();
        if (attempt.location.empty()) {
            shared->Fail(generation, kCameraUnplugged);
            return nullptr;
        }
    }
    BuiltPipeline built = BuildPipeline(attempt);
    if (!built.pipeline) {
        shared->Fail(generation, built.error, built.login_refused ? Retry::Patiently : Retry::Soon);
        return nullptr;
    }
    const bool loop = order.input == PipelineSpec::Input::File;
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &OnNewSample;
    callbacks.new_preroll = &OnNewPreroll;
    gst_app_sink_set_callbacks(GST_APP_SINK(built.sink), &callbacks,
                               new Ticket{shared, generation, loop}, &FreeTicket);
    GstBus* bus = gst_element_get_bus(built.pipeline.get());
    gst_bus_set_sync_handler(bus, &OnBusMessage, new Ticket{shared, generation, loop},
                             &FreeTicket);
    gst_object_unref(bus);
    if (gst_element_set_state(built.pipeline.get(), GST_STATE_PLAYING) ==
        GST_STATE_CHANGE_FAILURE) {
        // The bus usually said why already; the first word wins.
        shared->Fail(generation, kCannotStart);
    }
    return std::move(built.pipeline);
}

bool Rewind(GstElement* pipeline) {
    return gst_element_seek_simple(
               pipeline, GST_FORMAT_TIME,
               static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0) != 0;
}

// Owns the pipeline: building and tearing down can take a while (opening a device, closing
// a network connection), so they happen here and never on the caller's thread.
void RunWorker(PipelineSpec order, std::shared_ptr<GstSource::Shared> shared) {
    // On a fresh machine the first start scans every plugin, which takes seconds.
    EnsureGstInitialized();
    PipelinePtr pipeline;
    std::uint64_t built_generation = 0;
    std::optional<CameraLocator> camera;
    if (order.input == PipelineSpec::Input::Camera) camera.emplace(order.location);
    std::unique_lock lock(shared->m);
    while (true) {
        shared->wake.wait(lock, [&] {
            return shared->stop || shared->rewind ||
                   (shared->want_running && shared->generation != built_generation) ||
                   (!shared->want_running && pipeline);
        });
        if (shared->stop) break;
        const std::uint64_t generation = shared->generation;
        if (shared->rewind) {
            shared->rewind = false;
            if (!pipeline || built_generation != generation) continue;
            lock.unlock();
            if (!Rewind(pipeline.get())) shared->Fail(generation, kCannotRewind);
            lock.lock();
            continue;
        }
        const bool want = shared->want_running;
        lock.unlock();
        pipeline.reset();
        if (want) pipeline = StartPipeline(order, shared, generation, camera ? &*camera : nullptr);
        lock.lock();
        built_generation = generation;
    }
    lock.unlock();
    pipeline.reset();
}

}  // namespace

GstSource::GstSource(PipelineSpec order, std::string description,
                     std::function<std::int64_t()> now_ms, ThreadReaper* reaper)
    : order_(std::move(order)),
      description_(RedactText(description, order_.location)),
      now_ms_(std::move(now_ms)),
      reaper_(reaper),
      shared_(std::make_shared<Shared>(order_.location, order_.input, listeners_)) {}

GstSource::~GstSource() { Stop(); }

void GstSource::Start() {
    if (running_) return;
    // A worker of an earlier run may still be tearing down with the state it was given; this
    // run gets state of its own, so that nothing tells the old one to go on.
    shared_ = std::make_shared<Shared>(order_.location, order_.input, listeners_);
    {
        const std::lock_guard lock(shared_->m);
        shared_->width = order_.width;
        shared_->height = order_.height;
        shared_->want_running = true;
        ++shared_->generation;
    }
    watch_.Begin(now_ms_());
    worker_ = std::thread(&RunWorker, order_, shared_);
    running_ = true;
}

void GstSource::Stop() {
    if (!running_) return;
    {
        const std::lock_guard lock(shared_->m);
        shared_->stop = true;
        ++shared_->generation;
    }
    shared_->wake.notify_one();
    if (reaper_ != nullptr) {
        reaper_->Adopt(std::move(worker_), description_);
    } else {
        worker_.join();
    }
    running_ = false;
}

void GstSource::Poll(std::int64_t now_ms) {
    std::uint64_t sequence = 0;
    std::string failure;
    Retry retry = Retry::Soon;
    {
        const std::lock_guard lock(shared_->m);
        sequence = shared_->sequence;
        failure = shared_->failure;
        retry = shared_->retry;
    }
    const LinkWatch::Step step = watch_.Observe(now_ms, sequence, failure, retry);
    if (step == LinkWatch::Step::None) return;
    {
        const std::lock_guard lock(shared_->m);
        if (step == LinkWatch::Step::Disconnect && shared_->rtsp_over_udp &&
            shared_->sequence == shared_->attempt_sequence) {
            shared_->rtsp_over_udp = false;
        }
        if (step == LinkWatch::Step::Reconnect) shared_->attempt_sequence = shared_->sequence;
        shared_->want_running = step == LinkWatch::Step::Reconnect;
        shared_->failure.clear();
        shared_->rewind = false;
        ++shared_->generation;
    }
    shared_->wake.notify_one();
}

bool GstSource::Resize(int width, int height) {
    if (width < 1 || height < 1) return false;
    order_.width = width;
    order_.height = height;
    if (!running_) return true;
    {
        const std::lock_guard lock(shared_->m);
        shared_->width = width;
        shared_->height = height;
        // The attempt under way gives way to one at the new size, on the same worker: its
        // pipeline has let go of the device before the next one opens it. A source waiting to
        // try again tries at the new size.
        if (!shared_->want_running) return true;
        shared_->failure.clear();
        shared_->rewind = false;
        ++shared_->generation;
    }
    shared_->wake.notify_one();
    watch_.Restart(now_ms_());
    return true;
}

FrameListeners::Id GstSource::Listen(FrameListener listener) { return listeners_->Add(std::move(listener)); }

void GstSource::StopListening(FrameListeners::Id id) { listeners_->Remove(id); }

std::shared_ptr<const Frame> GstSource::Latest() {
    if (running_) Poll(now_ms_());
    const std::lock_guard lock(shared_->m);
    return shared_->latest;
}

SourceStatus GstSource::Status() {
    if (!running_) {
        SourceStatus status;
        status.problem = description_ + " " + kStopped;
        return status;
    }
    const std::int64_t now = now_ms_();
    Poll(now);
    SourceStatus status = watch_.Status(now);
    if (!status.live) {
        status.problem = RedactText(description_ + ": " + status.problem, order_.location);
    }
    return status;
}

std::string GstSource::Description() const { return description_; }

std::unique_ptr<GstSource> MakeTestPatternSource(int width, int height,
                                                 std::function<std::int64_t()> now_ms,
                                                 int frames) {
    PipelineSpec order;
    order.input = PipelineSpec::Input::TestPattern;
    order.width = width;
    order.height = height;
    order.test_pattern_frames = frames;
    return std::make_unique<GstSource>(std::move(order), "GStreamer test pattern",
                                       std::move(now_ms));
}

}  // namespace platform
