#pragma once
// Puts a preview's pixels straight into the preview's own X11 window, past Qt's backing store.
//
// Through the backing store every preview frame costs a round trip to the X server (Qt waits
// until the server has read its shared image before painting into it again), a paint pass and
// a copy; here it costs one copy into memory shared with the server and one request. Two
// shared buffers take turns, so the frame being written never is one the server may still be
// reading.
//
// Only for a screen whose pixels are 32-bit BGRx (24-bit true colour, least significant byte
// first), unscaled: the image is sent as it stands. Where the server shares no memory with us
// (a remote display), the pixels go through the connection instead. Everything else (Wayland,
// the offscreen platform, other depths, scaled screens) has no output here and paints through
// Qt as any widget does.

#include <QImage>
#include <QRect>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class X11PreviewOutput {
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

    ~X11PreviewOutput();
    X11PreviewOutput(const X11PreviewOutput&) = delete;
    X11PreviewOutput& operator=(const X11PreviewOutput&) = delete;

    // Puts `area` of the image (RGB32, one image pixel a window pixel, origin at the window's)
    // into the window. The part of `area` outside the image is left as it is.
    void Show(const QImage& image, const QRect& area);

private:
    struct Buffer {
        std::size_t offset = 0;
        // The sequence number of the request sent after the server was last given this buffer:
        // when its reply is in, the server has read the buffer.
        std::uint32_t read_mark = 0;
        bool pending = false;
    };

    X11PreviewOutput(void* connection, std::uint32_t window);
    bool Attach(std::size_t bytes_each);
    void Detach();
    void WaitUntilRead(Buffer& buffer);
    void ShowThroughConnection(const QImage& image, const QRect& area);

    void* connection_;  // xcb_connection_t, Qt's own
    std::uint32_t window_;
    std::uint32_t gc_;
    std::uint32_t segment_ = 0;  // the server's name for the shared memory, 0 when none
    std::uint8_t* memory_ = nullptr;
    std::size_t bytes_each_ = 0;
    bool shared_refused_ = false;
    Buffer buffers_[2];
    int next_ = 0;
};

}  // namespace platform
