#pragma once
// Puts a preview's pixels straight into the preview's own X11 window, past Qt's backing store.
//
// Through the backing store every preview frame costs a round trip to the X server (Qt waits
// until the server has read its shared image before painting into it again), a paint pass and
// a copy; here it costs one copy into memory shared with the server and one request. Shared
// buffers take turns, and one is written again only once the server has answered a request
// sent after it was put: the frame being written never is one the server may still be reading.
// Such a request is sent every few frames, not after each, since every answer wakes Qt's X
// thread.
//
// A frame whose pixels lie in a memory file (Frame::mappable) is read by the server where it
// lies, with no copy at all: the server maps the file once, and the output holds the frame,
// so that its buffer is not written again, until the server has answered a request sent after
// the put. Only over a local connection to a server that takes descriptors (MIT-SHM 1.2).
//
// Only for a screen whose pixels are 32-bit BGRx (24-bit true colour, least significant byte
// first), unscaled: the image is sent as it stands. Where the server shares no memory with us
// (a remote display), the pixels go through the connection instead. Everything else (Wayland,
// the offscreen platform, other depths, scaled screens) has no output here and paints through
// Qt as any widget does.

#include <QImage>
#include <QRect>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/screen/MappedFrameFiles.h"
#include "platform/screen/PreviewOutput.h"
#include "platform/screen/SharedMemoryRing.h"
#include "platform/screen/X11ReadFences.h"
#include "platform/video/Frame.h"

namespace platform {

class X11PreviewOutput final : public PreviewOutput {
public:
    // Whether previews on this screen can be put straight into their windows: the window system
    // is X11 and its screen takes 32-bit BGRx pixels unscaled. Asked before the widget is made
    // native, which it then has to be (see MakeNative).
    static bool Possible(const QWidget& widget);
    // Gives the widget a window of its own that Qt does not paint: its paint events come from
    // the window system (exposure) and are answered with Show.
    static void MakeNative(QWidget& widget);
    // An output for the widget's native window; none when the X connection is gone.
    static std::unique_ptr<X11PreviewOutput> For(QWidget& widget);
    // The same through a connection of the output's own to the same server, for puts from a
    // thread other than the window's: the server's answers to it then wake no thread of Qt's,
    // and Qt's connection is not contended. Its puts go out with Show (SendQueued sends Qt's
    // connection only). None when no such connection is to be had.
    static std::unique_ptr<X11PreviewOutput> OnOwnConnectionFor(QWidget& widget);

    ~X11PreviewOutput() override;
    X11PreviewOutput(const X11PreviewOutput&) = delete;
    X11PreviewOutput& operator=(const X11PreviewOutput&) = delete;

    void Show(const QImage& image, const QRect& area) override;
    // The request waits in the connection's buffer for SendQueued, so that the previews of one
    // tick reach the server together.
    void Queue(const QImage& image, const QRect& area) override;
    // Sends what Queue left waiting, for every window of the program's X connection.
    static void SendQueued();
    // Only over a local connection to a server that takes descriptors (see above).
    bool ShowInPlace(const std::shared_ptr<const Frame>& frame, const QRect& area) override;
    // With a round trip when frames are held: they go back only once the server has read them.
    void LetGoOfFrames() override { ForgetFiles(); }

private:
    // Puts between two requests whose answers tell what the server has read: half the buffers,
    // so that a buffer's answer has had some frames' time to come before the buffer is due.
    static constexpr int kPutsPerFence = SharedMemoryRing::kBuffers / 2;

    X11PreviewOutput(xcb_connection_t* connection, std::uint32_t window, bool owns_connection);
    bool Put(const QImage& image, const QRect& area);
    bool Attach(std::size_t bytes_each);
    void Detach();
    void Fence();
    void WaitUntilRead(ServerReading& reading);
    bool PutInPlace(const std::shared_ptr<const Frame>& frame, const QRect& area);
    void ForgetFiles();
    void ShowThroughConnection(const QImage& image, const QRect& area);
    void Flush();

    xcb_connection_t* connection_;  // Qt's unless owned
    bool owns_connection_;
    std::uint32_t window_;
    std::uint32_t gc_;
    bool shared_refused_ = false;
    int unfenced_puts_ = 0;
    X11ReadFences fences_;
    SharedMemoryRing ring_;
    MappedFrameFiles files_;
};

}  // namespace platform
