#include "platform/screen/WaylandPreviewOutput.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>

namespace platform {

namespace {
// Qt's RGB32 (0xffRRGGBB in a native 32-bit word) is B, G, R, x in memory: XRGB8888.
constexpr std::uint32_t kFormat = WL_SHM_FORMAT_XRGB8888;

bool FitsInt32(std::size_t value) { return value <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()); }
}  // namespace

WaylandPreviewOutput::WaylandPreviewOutput(std::shared_ptr<WaylandPreviewSurface> surface, const QWidget* follow)
    : surface_(std::move(surface)), follow_(follow), queue_(wl_display_create_queue(surface_->Display())) {
    // Pools and buffers made through this wrapper send their releases to our queue alone.
    shm_ = static_cast<wl_shm*>(wl_proxy_create_wrapper(surface_->Shm()));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(shm_), queue_);
    display_ = static_cast<wl_display*>(wl_proxy_create_wrapper(surface_->Display()));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display_), queue_);
}

WaylandPreviewOutput::~WaylandPreviewOutput() {
    for (Held& h : held_) wl_buffer_destroy(h.buffer);
    held_.clear();
    for (File& f : files_) wl_shm_pool_destroy(f.pool);
    files_.clear();
    FreeCopyBuffers();
    wl_proxy_wrapper_destroy(shm_);
    wl_proxy_wrapper_destroy(display_);
    wl_display_flush(surface_->Display());
    wl_event_queue_destroy(queue_);
}

void WaylandPreviewOutput::OnCopyReleased(void* data, wl_buffer*) { static_cast<CopyBuffer*>(data)->busy = false; }
void WaylandPreviewOutput::OnHeldReleased(void* data, wl_buffer*) { static_cast<Held*>(data)->released = true; }

void WaylandPreviewOutput::TakeEvents(int wait_ms) {
    wl_display* display = surface_->Display();
    // The way to read alongside another reader (Qt's thread): whoever reads, each queue gets
    // its own events.
    while (wl_display_prepare_read_queue(display, queue_) != 0) {
        if (wl_display_dispatch_queue_pending(display, queue_) < 0) return;
    }
    wl_display_flush(display);
    pollfd ready{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&ready, 1, wait_ms) > 0) {
        wl_display_read_events(display);
    } else {
        wl_display_cancel_read(display);
    }
    wl_display_dispatch_queue_pending(display, queue_);
}

void WaylandPreviewOutput::OnAnswered(void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }

void WaylandPreviewOutput::AwaitAnswer() {
    bool answered = false;
    wl_callback* sync = wl_display_sync(display_);
    static const wl_callback_listener listener{&WaylandPreviewOutput::OnAnswered};
    wl_callback_add_listener(sync, &listener, &answered);
    const auto until = std::chrono::steady_clock::now() + kAnswerPatience;
    // Qt's thread may read the answer as well as we: it then comes in at the next look.
    while (!answered && std::chrono::steady_clock::now() < until) TakeEvents(kAnswerLookMs);
    wl_callback_destroy(sync);
}

void WaylandPreviewOutput::DropReleased() {
    for (auto it = held_.begin(); it != held_.end();) {
        if (!it->released) {
            ++it;
            continue;
        }
        wl_buffer_destroy(it->buffer);
        it = held_.erase(it);
    }
}

void WaylandPreviewOutput::FreeCopyBuffers() {
    // A buffer the compositor still shows stays shown: it keeps its own mapping of the pool.
    for (CopyBuffer& c : copies_) wl_buffer_destroy(c.buffer);
    copies_.clear();
    if (copy_pool_) wl_shm_pool_destroy(copy_pool_);
    copy_pool_ = nullptr;
    if (copy_memory_) munmap(copy_memory_, copy_bytes_);
    copy_memory_ = nullptr;
    if (copy_fd_ >= 0) close(copy_fd_);
    copy_fd_ = -1;
    copy_bytes_ = 0;
    copy_size_ = QSize();
}

bool WaylandPreviewOutput::MakeCopyBuffers(QSize size) {
    FreeCopyBuffers();
    const std::size_t stride = static_cast<std::size_t>(size.width()) * 4;
    const std::size_t each = stride * static_cast<std::size_t>(size.height());
    const std::size_t bytes = each * kCopyBuffers;
    if (!FitsInt32(bytes)) return false;
    copy_fd_ = memfd_create("changecam-preview", MFD_CLOEXEC);
    if (copy_fd_ < 0) return false;
    void* memory = MAP_FAILED;
    if (ftruncate(copy_fd_, static_cast<off_t>(bytes)) == 0) {
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, copy_fd_, 0);
    }
    if (memory == MAP_FAILED) {
        close(copy_fd_);
        copy_fd_ = -1;
        return false;
    }
    copy_memory_ = static_cast<std::uint8_t*>(memory);
    copy_bytes_ = bytes;
    copy_size_ = size;
    copy_pool_ = wl_shm_create_pool(shm_, copy_fd_, static_cast<std::int32_t>(bytes));
    copies_.resize(kCopyBuffers);
    static const wl_buffer_listener listener{&WaylandPreviewOutput::OnCopyReleased};
    for (int i = 0; i < kCopyBuffers; ++i) {
        CopyBuffer& c = copies_[static_cast<std::size_t>(i)];
        c.offset = each * static_cast<std::size_t>(i);
        c.buffer = wl_shm_pool_create_buffer(copy_pool_, static_cast<std::int32_t>(c.offset), size.width(), size.height(),
                                             static_cast<std::int32_t>(stride), kFormat);
        wl_buffer_add_listener(c.buffer, &listener, &c);
    }
    next_copy_ = 0;
    return true;
}

void WaylandPreviewOutput::Show(const QImage& image, const QRect& area) {
    const QRect a = area.intersected(image.rect());
    if (a.isEmpty() || image.format() != QImage::Format_RGB32) return;
    if (follow_) surface_->Follow(*follow_);
    TakeEvents();
    DropReleased();
    if (copy_size_ != a.size() && !MakeCopyBuffers(a.size())) return;
    CopyBuffer* free = nullptr;
    for (int i = 0; i < kCopyBuffers && !free; ++i) {
        CopyBuffer& c = copies_[static_cast<std::size_t>((next_copy_ + i) % kCopyBuffers)];
        if (!c.busy) free = &c;
    }
    // Every buffer still on its way to the screen: this picture is dropped, the next one shows.
    if (!free) return;
    next_copy_ = (static_cast<int>(free - copies_.data()) + 1) % kCopyBuffers;
    const std::size_t row = static_cast<std::size_t>(a.width()) * 4;
    std::uint8_t* to = copy_memory_ + free->offset;
    for (int y = 0; y < a.height(); ++y) {
        std::memcpy(to + row * static_cast<std::size_t>(y), image.constScanLine(a.top() + y) + static_cast<std::size_t>(a.left()) * 4, row);
    }
    free->busy = true;
    surface_->Commit(free->buffer, a);
}

wl_shm_pool* WaylandPreviewOutput::PoolOf(const MappableMemory& memory) {
    for (const File& f : files_) {
        if (f.id == memory.id && !f.alive.expired()) return f.pool;
    }
    if (memory.fd < 0 || !FitsInt32(memory.bytes)) return nullptr;
    // The compositor maps its own copy of the descriptor; the pool holds no memory of ours.
    wl_shm_pool* pool = wl_shm_create_pool(shm_, memory.fd, static_cast<std::int32_t>(memory.bytes));
    files_.push_back(File{memory.id, pool, memory.alive});
    return pool;
}

void WaylandPreviewOutput::DropGoneFiles() {
    // The compositor unmaps a pool's file once the pool and the buffers made from it are gone.
    for (auto it = files_.begin(); it != files_.end();) {
        if (it->alive.expired()) {
            wl_shm_pool_destroy(it->pool);
            it = files_.erase(it);
        } else {
            ++it;
        }
    }
}

bool WaylandPreviewOutput::ShowInPlace(const std::shared_ptr<const Frame>& frame, const QRect& area) {
    if (!frame || !frame->mappable || !frame->Whole()) return false;
    const QRect a = area.intersected(QRect(0, 0, frame->width, frame->height));
    if (a.isEmpty()) return false;
    TakeEvents();
    DropReleased();
    DropGoneFiles();
    if (held_.size() >= kHeldFrames) return false;
    const std::size_t offset = frame->mappable_offset + static_cast<std::size_t>(a.top()) * frame->stride +
                               static_cast<std::size_t>(a.left()) * 4;
    if (!FitsInt32(offset) || !FitsInt32(frame->stride)) return false;
    wl_shm_pool* pool = PoolOf(*frame->mappable);
    if (!pool) return false;
    held_.push_back(Held{nullptr, frame, false});
    Held& held = held_.back();
    held.buffer = wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(offset), a.width(), a.height(),
                                            static_cast<std::int32_t>(frame->stride), kFormat);
    static const wl_buffer_listener listener{&WaylandPreviewOutput::OnHeldReleased};
    wl_buffer_add_listener(held.buffer, &listener, &held);
    surface_->Commit(held.buffer, a);
    return true;
}

void WaylandPreviewOutput::LetGoOfFrames() {
    TakeEvents();
    DropReleased();
    // What is still held was replaced on the screen or is about to be: one round trip lets the
    // compositor say so; one that does not answer within the patience is not waited for.
    if (!held_.empty()) AwaitAnswer();
    for (Held& h : held_) wl_buffer_destroy(h.buffer);
    held_.clear();
    for (File& f : files_) wl_shm_pool_destroy(f.pool);
    files_.clear();
    wl_display_flush(surface_->Display());
}

}  // namespace platform
