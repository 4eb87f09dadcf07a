#pragma once
// Puts a preview's pixels onto its Wayland subsurface (WaylandPreviewSurface), past Qt's
// backing store, which would cost every frame a paint pass, a copy and a commit of the whole
// window.
//
// An image is copied into a buffer of shared memory (a memfd that the compositor maps once);
// buffers take turns, and one is written again only once the compositor has released it. A
// frame whose pixels lie in a memory file (Frame::mappable) is shown where it lies, with no
// copy: the compositor maps the file once (a wl_shm pool of it), and the output holds the frame,
// so that its buffer does not go back to the pipeline, until the compositor releases it.
//
// Each output has an event queue of its own, on Qt's connection, and reads its releases without
// waiting: Qt's thread goes on reading the connection, and no put waits for the compositor. A
// put that finds every buffer still held by the compositor is dropped (the next one shows the
// newer picture). Not shared between threads.

#include <QImage>
#include <QRect>
#include <QWidget>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "platform/screen/PreviewOutput.h"
#include "platform/screen/WaylandPreviewSurface.h"
#include "platform/video/Frame.h"

struct wl_buffer;
struct wl_callback;
struct wl_display;
struct wl_event_queue;
struct wl_shm;
struct wl_shm_pool;

namespace platform {

class WaylandPreviewOutput final : public PreviewOutput {
public:
    // follow: the widget whose place the surface keeps to, for an output used on the window's
    // thread; null for the source's.
    WaylandPreviewOutput(std::shared_ptr<WaylandPreviewSurface> surface, const QWidget* follow);
    ~WaylandPreviewOutput() override;
    WaylandPreviewOutput(const WaylandPreviewOutput&) = delete;
    WaylandPreviewOutput& operator=(const WaylandPreviewOutput&) = delete;

    void Show(const QImage& image, const QRect& area) override;
    // Sent at once: a compositor takes each surface's commit as it comes.
    void Queue(const QImage& image, const QRect& area) override { Show(image, area); }
    bool ShowInPlace(const std::shared_ptr<const Frame>& frame, const QRect& area) override;
    // With a round trip when frames are held: they go back once the compositor has let them go.
    void LetGoOfFrames() override;

private:
    static constexpr int kCopyBuffers = 4;
    // Frames held for the compositor at most: beyond it a pipeline's pool would run short.
    static constexpr std::size_t kHeldFrames = 3;

    struct CopyBuffer {
        wl_buffer* buffer = nullptr;
        std::size_t offset = 0;
        bool busy = false;  // attached and not yet released
    };
    struct Held {
        wl_buffer* buffer = nullptr;
        std::shared_ptr<const Frame> frame;
        bool released = false;
    };
    // A memory file the compositor maps, by the file's id.
    struct File {
        std::uint64_t id = 0;
        wl_shm_pool* pool = nullptr;
        std::weak_ptr<const bool> alive;  // MappableMemory::alive
    };

    // How long letting go of frames waits for the compositor's answer, looking every few ms.
    static constexpr std::chrono::milliseconds kAnswerPatience{200};
    static constexpr int kAnswerLookMs = 5;

    static void OnCopyReleased(void* data, wl_buffer* buffer);
    static void OnHeldReleased(void* data, wl_buffer* buffer);
    static void OnAnswered(void* data, wl_callback* callback, std::uint32_t);

    // Reads what the compositor sent to this queue, waiting for the connection at most wait_ms.
    void TakeEvents(int wait_ms = 0);
    // Until the compositor has answered a request sent now, or the patience is over.
    void AwaitAnswer();
    void DropReleased();
    bool MakeCopyBuffers(QSize size);
    void FreeCopyBuffers();
    wl_shm_pool* PoolOf(const MappableMemory& memory);
    void DropGoneFiles();

    std::shared_ptr<WaylandPreviewSurface> surface_;
    const QWidget* follow_;
    wl_event_queue* queue_;
    wl_shm* shm_;  // the surface's, its events on our queue
    wl_display* display_;  // Qt's, its requests' answers on our queue

    QSize copy_size_;
    int copy_fd_ = -1;
    std::uint8_t* copy_memory_ = nullptr;
    std::size_t copy_bytes_ = 0;
    wl_shm_pool* copy_pool_ = nullptr;
    std::vector<CopyBuffer> copies_;
    int next_copy_ = 0;

    std::list<Held> held_;  // oldest first; listeners point into it
    std::vector<File> files_;
};

}  // namespace platform
