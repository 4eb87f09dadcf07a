/*
 * Puts images into an X11 window by one of three routes: a copy into a ring of buffers shared with
 * the server, a frame's own memory file read where it lies, or the pixels inside the request
 * itself. The constructor asks what the server shares, and a put that cannot use the ring goes
 * through the connection. The two shared routes count their puts together, and every few puts one
 * fence marks both ring buffers and held frames. That fence must be answered before a buffer is
 * written again or the oldest held frame is dropped to make room. MakeNative comes before either
 * factory function.
 */
#include "platform/screen/X11PreviewOutput.h"

#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/screen/X11ScreenFormat.h"

namespace platform {

// Looks at the server's pixel formats only. The depth and visual of the widget's own window are
// checked later, by For and OnOwnConnectionFor, once there is such a window.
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
    // The attribute is tested before winId() is called, because winId() would itself make a plain
    // widget native.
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
    // xcb_connect returns an object even when it fails, so a failed connection still has to be
    // disconnected to free it.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    // The same server only if it has the window, under the same root as Qt's screen.
    const xcb_window_t qt_root = xcb_setup_roots_iterator(xcb_get_setup(qt)).data->root;
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    // A window unknown to this server gives a null geometry, which ends the test before root is
    // read.
    const bool same = geometry && geometry->root == qt_root && ServerTakesBgrx(c) && WindowTakesBgrx(c, window);
    std::free(geometry);
    if (!same) {
        xcb_disconnect(c);
        return nullptr;
    }
    return std::unique_ptr<X11PreviewOutput>(new X11PreviewOutput(c, window, true));
}

X11PreviewOutput::X11PreviewOutput(xcb_connection_t* connection, std::uint32_t window, bool owns_connection)
    : connection_(connection), owns_connection_(owns_connection), window_(window), gc_(xcb_generate_id(connection)),
      fences_(connection), ring_(connection), files_(connection) {
    xcb_connection_t* c = connection_;
    const std::uint32_t no_exposures = 0;
    xcb_create_gc(c, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
    const ServerSharing sharing = WhatServerShares(c);
    // Once true this stays true for the life of the output: Put sets it as well when attaching
    // fails, and nothing clears it.
    shared_refused_ = !sharing.memory;
    files_.SetPossible(sharing.files);
}

// The members are destroyed after this body, when a connection of our own is already closed, so
// what they hold is let go here first. Detach returns early when no ring was attached, hence the
// separate Discard for fences that in-place puts alone have sent.
X11PreviewOutput::~X11PreviewOutput() {
    xcb_connection_t* c = connection_;
    ForgetFiles();
    Detach();
    // Nothing of ours stays behind in a connection that goes on (Qt's).
    fences_.Discard();
    if (!xcb_connection_has_error(c)) {
        xcb_free_gc(c, gc_);
        xcb_flush(c);
    }
    if (owns_connection_) xcb_disconnect(c);
}

void X11PreviewOutput::Flush() {
    xcb_connection_t* c = connection_;
    xcb_flush(c);
    // Nobody else reads a connection of our own: what the server sent unasked (an error for a
    // window gone before us) is let go here rather than kept.
    if (owns_connection_) {
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(c)) std::free(event);
    }
}

bool X11PreviewOutput::Attach(std::size_t bytes_each) {
    if (!ring_.Attach(bytes_each)) return false;
    unfenced_puts_ = 0;
    return true;
}

void X11PreviewOutput::Detach() {
    // Without a ring the fences and held frames stay as they are: in-place puts may still depend
    // on them.
    if (!ring_.Attached()) return;
    fences_.Discard();
    ring_.Detach();
    // Done with them too, and their fences are gone.
    files_.DropHeld();
}

void X11PreviewOutput::Fence() {
    const std::uint32_t fence = fences_.Send();
    ring_.Mark(fence);
    files_.Mark(fence);
    unfenced_puts_ = 0;
}

void X11PreviewOutput::WaitUntilRead(ServerReading& reading) {
    if (!reading.pending) return;
    // A put newer than the last fence has no mark yet. Without a fence sent now, TakeUntilRead
    // would compare against a meaningless mark and could call the memory read without waiting.
    if (!reading.fenced) Fence();
    fences_.TakeUntilRead(reading);
}

void X11PreviewOutput::Show(const QImage& image, const QRect& area) {
    if (Put(image, area)) Flush();
}

void X11PreviewOutput::Queue(const QImage& image, const QRect& area) { Put(image, area); }

void X11PreviewOutput::SendQueued() {
    // Does nothing when Qt runs on another window system or its connection is gone.
    if (xcb_connection_t* c = QtConnection()) xcb_flush(c);
}

bool X11PreviewOutput::Put(const QImage& image, const QRect& area) {
    xcb_connection_t* c = connection_;
    // The area serves as both source and destination: the pixel at (10, 20) of the image lands at
    // (10, 20) of the window.
    const QRect a = area.intersected(image.rect());
    if (a.isEmpty() || image.format() != QImage::Format_RGB32 || xcb_connection_has_error(c)) return false;
    const std::size_t row_bytes = static_cast<std::size_t>(a.width()) * 4;
    const std::size_t bytes = row_bytes * static_cast<std::size_t>(a.height());
    if (!shared_refused_ && bytes > ring_.BytesEach()) {
        Detach();
        // Room for the whole image, so that a larger part of it later needs no new memory.
        const std::size_t whole = static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()) * 4;
        // A refusal is remembered, so later puts go through the connection without trying for
        // memory again.
        shared_refused_ = !Attach(std::max(bytes, whole));
    }
    if (!ring_.Attached()) {
        ShowThroughConnection(image, a);
        return true;
    }
    SharedMemoryRing::Buffer& buffer = ring_.Next();
    // Has to come before the copy, or the server could show a mix of the old and new frame.
    WaitUntilRead(buffer.reading);
    std::uint8_t* to = ring_.MemoryOf(buffer);
    // Rows are packed without the image's padding or the pixels outside the area, so the request
    // below describes a w by h image read from its corner.
    for (int y = a.top(); y <= a.bottom(); ++y, to += row_bytes) {
        std::memcpy(to, image.constScanLine(y) + static_cast<std::size_t>(a.left()) * 4, row_bytes);
    }
    const auto w = static_cast<std::uint16_t>(a.width());
    const auto h = static_cast<std::uint16_t>(a.height());
    xcb_shm_put_image(c, window_, gc_, w, h, 0, 0, w, h, static_cast<std::int16_t>(a.x()),
                      static_cast<std::int16_t>(a.y()), kScreenDepth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, ring_.Segment(),
                      static_cast<std::uint32_t>(buffer.offset));
    buffer.reading = ServerReading{true, false, 0};
    // The reading is set to pending before this, so that the fence covers the put just made. If
    // the ring had 4 buffers, fences would follow puts 2 and 4, and the buffer due again at put 5
    // would have been marked since put 2.
    if (++unfenced_puts_ >= kPutsPerFence) Fence();
    return true;
}

bool X11PreviewOutput::ShowInPlace(const std::shared_ptr<const Frame>& frame, const QRect& area) {
    if (!PutInPlace(frame, area)) return false;
    Flush();
    return true;
}

// False means that nothing was put and the caller may still show the frame by another route.
bool X11PreviewOutput::PutInPlace(const std::shared_ptr<const Frame>& frame, const QRect& area) {
    xcb_connection_t* c = connection_;
    if (!files_.Possible() || !frame || frame->mappable == nullptr || !frame->Whole() || xcb_connection_has_error(c)) {
        return false;
    }
    // The server reads the pixels as an image `stride / 4` pixels wide, of which it takes `a`.
    const std::size_t stride = frame->stride;
    const auto height = static_cast<std::size_t>(frame->height);
    // The request carries sizes in 16 bits and the offset in 32, and the image must end within the
    // file. A frame 1920 wide with a stride of 7936 bytes is described as 1984 pixels wide, of
    // which at most 1920 are taken.
    if (stride % 4 != 0 || stride / 4 > UINT16_MAX || height > UINT16_MAX || frame->mappable_offset > UINT32_MAX ||
        frame->mappable_offset + stride * height > frame->mappable->bytes) {
        return false;
    }
    const QRect a = area.intersected(QRect(0, 0, frame->width, frame->height));
    if (a.isEmpty()) return false;
    files_.DetachGone();
    const std::uint32_t segment = files_.SegmentOf(*frame->mappable);
    if (segment == 0) return false;
    // Bounds how many frames are kept from their source. The oldest is dropped only after the
    // wait, since its buffer may be written again from then on.
    if (files_.HeldCount() >= static_cast<std::size_t>(SharedMemoryRing::kBuffers)) {
        WaitUntilRead(files_.OldestHeld());
        files_.DropOldestHeld();
    }
    const auto x = static_cast<std::int16_t>(a.x());
    const auto y = static_cast<std::int16_t>(a.y());
    xcb_shm_put_image(c, window_, gc_, static_cast<std::uint16_t>(stride / 4), static_cast<std::uint16_t>(height),
                      static_cast<std::uint16_t>(a.x()), static_cast<std::uint16_t>(a.y()),
                      static_cast<std::uint16_t>(a.width()), static_cast<std::uint16_t>(a.height()), x, y, kScreenDepth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, static_cast<std::uint32_t>(frame->mappable_offset));
    // Held before the fence is sent, so that the fence marks this frame too.
    files_.Hold(frame);
    if (++unfenced_puts_ >= kPutsPerFence) Fence();
    return true;
}

void X11PreviewOutput::ForgetFiles() { files_.Forget(); }

// Needs no fence: xcb has copied or sent the pixels by the time xcb_put_image returns, so the band
// is reused at once.
void X11PreviewOutput::ShowThroughConnection(const QImage& image, const QRect& a) {
    xcb_connection_t* c = connection_;
    const std::size_t row_bytes = static_cast<std::size_t>(a.width()) * 4;
    // Requests well under the server's limit (counted in 4-byte units, header included).
    const std::size_t limit_bytes = std::min<std::size_t>(std::size_t{xcb_get_maximum_request_length(c)} * 4, 256 * 1024);
    // For an area 1920 wide a row is 7680 bytes, and a limit of 262144 less 64 for the header
    // gives 34 rows a request. A height of 1080 then takes 32 requests, the last with 26 rows. At
    // least one row goes each time, so the loop always advances.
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
                      kScreenDepth, static_cast<std::uint32_t>(band.size()), band.data());
    }
}

}  // namespace platform
