#include "platform/screen/X11PreviewOutput.h"

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr std::uint8_t kDepth = 24;

xcb_connection_t* QtConnection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    return c && !xcb_connection_has_error(c) ? c : nullptr;
}

// 32 bits a pixel for depth 24, least significant byte first: B, G, R, unused in memory.
bool ServerTakesBgrx(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == kDepth) return it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    }
    return false;
}

bool VisualIsRgb888(xcb_connection_t* c, xcb_visualid_t visual) {
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(c)); screen.rem; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem; xcb_depth_next(&depth)) {
            for (auto v = xcb_depth_visuals_iterator(depth.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id != visual) continue;
                return depth.data->depth == kDepth && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                       v.data->red_mask == 0xff0000 && v.data->green_mask == 0x00ff00 && v.data->blue_mask == 0x0000ff;
            }
        }
    }
    return false;
}

// The window's own depth and visual, asked once when the output is made.
bool WindowTakesBgrx(xcb_connection_t* c, xcb_window_t window) {
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool ok = geometry && attributes && geometry->depth == kDepth && VisualIsRgb888(c, attributes->visual);
    std::free(geometry);
    std::free(attributes);
    return ok;
}

struct Sharing {
    bool memory = false;  // shared memory segments
    bool files = false;   // memory files, passed by descriptor
};

Sharing WhatServerShares(xcb_connection_t* c) {
    // Qt's own switch for MIT-SHM turns it off here as well.
    if (qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) return {};
    // Only a server on this machine, reached over a local socket, shares memory with us: a
    // segment id sent to a server elsewhere (ssh -X) names whatever segment has that id there.
    // Descriptors, too, pass only over a local socket.
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const bool local = getsockname(xcb_get_file_descriptor(c), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
                       address.ss_family == AF_UNIX;
    if (!local) return {};
    // A request of an extension the server lacks would close the connection: asked first.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_shm_id);
    if (!extension || !extension->present) return {};
    auto* version = xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
    Sharing sharing;
    sharing.memory = version != nullptr;
    sharing.files = version != nullptr &&
                    (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2));
    std::free(version);
    return sharing;
}

xcb_connection_t* As(void* connection) { return static_cast<xcb_connection_t*>(connection); }

}  // namespace

bool X11PreviewOutput::Possible(const QWidget& widget) {
    xcb_connection_t* c = QtConnection();
    return c && ServerTakesBgrx(c) && widget.devicePixelRatioF() == 1.0;
}

void X11PreviewOutput::MakeNative(QWidget& widget) {
    widget.setAttribute(Qt::WA_NativeWindow);
    widget.setAttribute(Qt::WA_PaintOnScreen);
    widget.setAttribute(Qt::WA_NoSystemBackground);
    widget.setAttribute(Qt::WA_OpaquePaintEvent);
}

std::unique_ptr<X11PreviewOutput> X11PreviewOutput::For(QWidget& widget) {
    xcb_connection_t* c = QtConnection();
    if (!c || !widget.testAttribute(Qt::WA_NativeWindow)) return nullptr;
    const auto window = static_cast<xcb_window_t>(widget.winId());
    if (window == 0 || !WindowTakesBgrx(c, window)) return nullptr;
    return std::unique_ptr<X11PreviewOutput>(new X11PreviewOutput(c, window, false));
}

std::unique_ptr<X11PreviewOutput> X11PreviewOutput::OnOwnConnectionFor(QWidget& widget) {
    xcb_connection_t* qt = QtConnection();
    if (!qt || !widget.testAttribute(Qt::WA_NativeWindow)) return nullptr;
    const auto window = static_cast<xcb_window_t>(widget.winId());
    if (window == 0) return nullptr;
    // The server Qt shows on, as named by the environment Qt was started in.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    // The same server only if it has the window, under the same root as Qt's screen.
    const xcb_window_t qt_root = xcb_setup_roots_iterator(xcb_get_setup(qt)).data->root;
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    const bool same = geometry && geometry->root == qt_root && ServerTakesBgrx(c) && WindowTakesBgrx(c, window);
    std::free(geometry);
    if (!same) {
        xcb_disconnect(c);
        return nullptr;
    }
    return std::unique_ptr<X11PreviewOutput>(new X11PreviewOutput(c, window, true));
}

X11PreviewOutput::X11PreviewOutput(void* connection, std::uint32_t window, bool owns_connection)
    : connection_(connection), owns_connection_(owns_connection), window_(window), gc_(xcb_generate_id(As(connection))) {
    xcb_connection_t* c = As(connection_);
    const std::uint32_t no_exposures = 0;
    xcb_create_gc(c, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
    const Sharing sharing = WhatServerShares(c);
    shared_refused_ = !sharing.memory;
    files_possible_ = sharing.files;
}

X11PreviewOutput::~X11PreviewOutput() {
    xcb_connection_t* c = As(connection_);
    ForgetFiles();
    Detach();
    // Nothing of ours stays behind in a connection that goes on (Qt's).
    for (const std::uint32_t fence : fences_) xcb_discard_reply(c, fence);
    fences_.clear();
    if (!xcb_connection_has_error(c)) {
        xcb_free_gc(c, gc_);
        xcb_flush(c);
    }
    if (owns_connection_) xcb_disconnect(c);
}

void X11PreviewOutput::Flush() {
    xcb_connection_t* c = As(connection_);
    xcb_flush(c);
    // Nobody else reads a connection of our own: what the server sent unasked (an error for a
    // window gone before us) is let go here rather than kept.
    if (owns_connection_) {
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(c)) std::free(event);
    }
}

bool X11PreviewOutput::Attach(std::size_t bytes_each) {
    xcb_connection_t* c = As(connection_);
    const int shm_id = shmget(IPC_PRIVATE, kBuffers * bytes_each, IPC_CREAT | 0600);
    if (shm_id < 0) return false;
    void* memory = shmat(shm_id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(shm_id, IPC_RMID, nullptr);
        return false;
    }
    const std::uint32_t segment = xcb_generate_id(c);
    // The server only ever reads it.
    xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_checked(c, segment, static_cast<std::uint32_t>(shm_id), 1));
    // Removed now: the memory lives until both sides let it go, and no crash leaves it behind.
    shmctl(shm_id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(memory);
        return false;
    }
    segment_ = segment;
    memory_ = static_cast<std::uint8_t*>(memory);
    bytes_each_ = bytes_each;
    for (int i = 0; i < kBuffers; ++i) buffers_[i] = Buffer{static_cast<std::size_t>(i) * bytes_each, {}};
    next_ = 0;
    unfenced_puts_ = 0;
    return true;
}

void X11PreviewOutput::Detach() {
    xcb_connection_t* c = As(connection_);
    if (segment_ != 0) {
        for (const std::uint32_t fence : fences_) xcb_discard_reply(c, fence);
        fences_.clear();
        if (!xcb_connection_has_error(c)) {
            xcb_shm_detach(c, segment_);
            // Before the memory goes from this side: the server must be done with it.
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        }
        segment_ = 0;
        // Done with them too, and their fences are gone.
        held_.clear();
    }
    if (memory_) shmdt(memory_);
    memory_ = nullptr;
    bytes_each_ = 0;
}

void X11PreviewOutput::Fence() {
    const std::uint32_t fence = xcb_get_input_focus(As(connection_)).sequence;
    fences_.push_back(fence);
    const auto mark = [fence](Reading& r) {
        if (r.pending && !r.fenced) {
            r.fenced = true;
            r.read_mark = fence;
        }
    };
    for (Buffer& b : buffers_) mark(b.reading);
    for (Held& h : held_) mark(h.reading);
    unfenced_puts_ = 0;
}

void X11PreviewOutput::WaitUntilRead(Reading& reading) {
    if (!reading.pending) return;
    if (!reading.fenced) Fence();
    xcb_connection_t* c = As(connection_);
    // The server answers in order: its fence and every one before it are taken, each
    // once, so that no reply is left in the connection.
    const auto not_after_mark = [&](std::uint32_t fence) { return static_cast<std::int32_t>(fence - reading.read_mark) <= 0; };
    while (!fences_.empty() && not_after_mark(fences_.front())) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        // Long since answered at any frame rate a person watches; waited for only when the
        // server lags frames behind.
        if (!xcb_poll_for_reply(c, fences_.front(), &reply, &error)) {
            reply = xcb_wait_for_reply(c, fences_.front(), &error);
        }
        std::free(reply);
        std::free(error);
        fences_.pop_front();
    }
    reading.pending = false;
    reading.fenced = false;
}

void X11PreviewOutput::Show(const QImage& image, const QRect& area) {
    if (Put(image, area)) Flush();
}

void X11PreviewOutput::Queue(const QImage& image, const QRect& area) { Put(image, area); }

void X11PreviewOutput::SendQueued() {
    if (xcb_connection_t* c = QtConnection()) xcb_flush(c);
}

bool X11PreviewOutput::Put(const QImage& image, const QRect& area) {
    xcb_connection_t* c = As(connection_);
    const QRect a = area.intersected(image.rect());
    if (a.isEmpty() || image.format() != QImage::Format_RGB32 || xcb_connection_has_error(c)) return false;
    const std::size_t row_bytes = static_cast<std::size_t>(a.width()) * 4;
    const std::size_t bytes = row_bytes * static_cast<std::size_t>(a.height());
    if (!shared_refused_ && bytes > bytes_each_) {
        Detach();
        // Room for the whole image, so that a larger part of it later needs no new memory.
        const std::size_t whole = static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()) * 4;
        shared_refused_ = !Attach(std::max(bytes, whole));
    }
    if (segment_ == 0) {
        ShowThroughConnection(image, a);
        return true;
    }
    Buffer& buffer = buffers_[next_];
    next_ = (next_ + 1) % kBuffers;
    WaitUntilRead(buffer.reading);
    std::uint8_t* to = memory_ + buffer.offset;
    for (int y = a.top(); y <= a.bottom(); ++y, to += row_bytes) {
        std::memcpy(to, image.constScanLine(y) + static_cast<std::size_t>(a.left()) * 4, row_bytes);
    }
    const auto w = static_cast<std::uint16_t>(a.width());
    const auto h = static_cast<std::uint16_t>(a.height());
    xcb_shm_put_image(c, window_, gc_, w, h, 0, 0, w, h, static_cast<std::int16_t>(a.x()),
                      static_cast<std::int16_t>(a.y()), kDepth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_,
                      static_cast<std::uint32_t>(buffer.offset));
    buffer.reading = Reading{true, false, 0};
    if (++unfenced_puts_ >= kPutsPerFence) Fence();
    return true;
}

bool X11PreviewOutput::ShowInPlace(const std::shared_ptr<const Frame>& frame, const QRect& area) {
    if (!PutInPlace(frame, area)) return false;
    Flush();
    return true;
}

bool X11PreviewOutput::PutInPlace(const std::shared_ptr<const Frame>& frame, const QRect& area) {
    xcb_connection_t* c = As(connection_);
    if (!files_possible_ || !frame || frame->mappable == nullptr || !frame->Whole() || xcb_connection_has_error(c)) {
        return false;
    }
    // The server reads the pixels as an image `stride / 4` pixels wide, of which it takes `a`.
    const std::size_t stride = frame->stride;
    const auto height = static_cast<std::size_t>(frame->height);
    if (stride % 4 != 0 || stride / 4 > UINT16_MAX || height > UINT16_MAX || frame->mappable_offset > UINT32_MAX ||
        frame->mappable_offset + stride * height > frame->mappable->bytes) {
        return false;
    }
    const QRect a = area.intersected(QRect(0, 0, frame->width, frame->height));
    if (a.isEmpty()) return false;
    DetachGoneFiles();
    const std::uint32_t segment = SegmentOf(*frame->mappable);
    if (segment == 0) return false;
    if (held_.size() >= static_cast<std::size_t>(kBuffers)) {
        WaitUntilRead(held_.front().reading);
        held_.pop_front();
    }
    const auto x = static_cast<std::int16_t>(a.x());
    const auto y = static_cast<std::int16_t>(a.y());
    xcb_shm_put_image(c, window_, gc_, static_cast<std::uint16_t>(stride / 4), static_cast<std::uint16_t>(height),
                      static_cast<std::uint16_t>(a.x()), static_cast<std::uint16_t>(a.y()),
                      static_cast<std::uint16_t>(a.width()), static_cast<std::uint16_t>(a.height()), x, y, kDepth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, static_cast<std::uint32_t>(frame->mappable_offset));
    held_.push_back(Held{frame, Reading{true, false, 0}});
    if (++unfenced_puts_ >= kPutsPerFence) Fence();
    return true;
}

std::uint32_t X11PreviewOutput::SegmentOf(const MappableMemory& file) {
    const auto known = std::find_if(files_.begin(), files_.end(), [&](const MappedFile& f) { return f.id == file.id; });
    if (known != files_.end()) {
        // Most recently used last.
        std::rotate(known, known + 1, files_.end());
        return files_.back().segment;
    }
    xcb_connection_t* c = As(connection_);
    if (files_.size() >= kMappedFiles) {
        // The server reads what was put from it before it lets it go: requests run in order.
        xcb_shm_detach(c, files_.front().segment);
        files_.erase(files_.begin());
    }
    // libxcb closes the descriptor it is given once it is sent.
    const int fd = fcntl(file.fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return 0;
    const std::uint32_t segment = xcb_generate_id(c);
    // The server only ever reads it. Once for each file, so asked with a round trip.
    xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_fd_checked(c, segment, fd, 1));
    if (error) {
        std::free(error);
        files_possible_ = false;
        return 0;
    }
    files_.push_back(MappedFile{file.id, segment, file.alive});
    return segment;
}

void X11PreviewOutput::DetachGoneFiles() {
    // A file whose memory is gone holds no frame that is held here, so nothing put from it is
    // still to be read: the server reads before it detaches, requests running in order.
    xcb_connection_t* c = As(connection_);
    std::erase_if(files_, [c](const MappedFile& f) {
        if (!f.alive.expired()) return false;
        xcb_shm_detach(c, f.segment);
        return true;
    });
}

void X11PreviewOutput::ForgetFiles() {
    xcb_connection_t* c = As(connection_);
    if (!xcb_connection_has_error(c)) {
        for (const MappedFile& f : files_) xcb_shm_detach(c, f.segment);
        // The frames held may go back to their pipeline once the server has read them.
        if (!held_.empty()) std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    files_.clear();
    held_.clear();
}

void X11PreviewOutput::ShowThroughConnection(const QImage& image, const QRect& a) {
    xcb_connection_t* c = As(connection_);
    const std::size_t row_bytes = static_cast<std::size_t>(a.width()) * 4;
    // Requests well under the server's limit (counted in 4-byte units, header included).
    const std::size_t limit_bytes = std::min<std::size_t>(std::size_t{xcb_get_maximum_request_length(c)} * 4, 256 * 1024);
    const int rows_each = static_cast<int>(std::max<std::size_t>(1, (limit_bytes - 64) / row_bytes));
    std::vector<std::uint8_t> band;
    for (int top = a.top(); top <= a.bottom(); top += rows_each) {
        const int rows = std::min(rows_each, a.bottom() + 1 - top);
        band.resize(row_bytes * static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            std::memcpy(band.data() + row_bytes * static_cast<std::size_t>(r),
                        image.constScanLine(top + r) + static_cast<std::size_t>(a.left()) * 4, row_bytes);
        }
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<std::uint16_t>(a.width()),
                      static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(a.x()), static_cast<std::int16_t>(top), 0,
                      kDepth, static_cast<std::uint32_t>(band.size()), band.data());
    }
}

}  // namespace platform
