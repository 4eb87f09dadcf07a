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
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/screen/PreviewOutput.h"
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
    static constexpr int kBuffers = 6;
    // Puts between two requests whose answers tell what the server has read: half the buffers,
    // so that a buffer's answer has had some frames' time to come before the buffer is due.
    static constexpr int kPutsPerFence = kBuffers / 2;

    // Memory that the server may still be reading.
    struct Reading {
        bool pending = false;  // put, and not known to be read yet
        bool fenced = false;   // a fence was sent after it was put: read_mark
        // The sequence number of that fence: when its reply is in, the server has read it.
        std::uint32_t read_mark = 0;
    };
    struct Buffer {
        std::size_t offset = 0;
        Reading reading;
    };
    // A frame put in place, kept until the server has read it.
    struct Held {
        std::shared_ptr<const Frame> frame;
        Reading reading;
    };
    // A memory file the server has mapped, by the file's id.
    struct MappedFile {
        std::uint64_t id = 0;
        std::uint32_t segment = 0;
        std::weak_ptr<const bool> alive;  // MappableMemory::alive
    };
    // Files the server keeps mapped at most: a pipeline's pool has a handful. The files of a
    // pool that went (a new pipeline, a reconnect) are let go at the next put.
    static constexpr std::size_t kMappedFiles = 16;

    X11PreviewOutput(void* connection, std::uint32_t window, bool owns_connection);
    bool Put(const QImage& image, const QRect& area);
    bool Attach(std::size_t bytes_each);
    void Detach();
    void Fence();
    void WaitUntilRead(Reading& reading);
    bool PutInPlace(const std::shared_ptr<const Frame>& frame, const QRect& area);
    std::uint32_t SegmentOf(const MappableMemory& file);
    void DetachGoneFiles();
    void ForgetFiles();
    void ShowThroughConnection(const QImage& image, const QRect& area);
    void Flush();

    void* connection_;  // xcb_connection_t, Qt's unless owned
    bool owns_connection_;
    std::uint32_t window_;
    std::uint32_t gc_;
    std::uint32_t segment_ = 0;  // the server's name for the shared memory, 0 when none
    std::uint8_t* memory_ = nullptr;
    std::size_t bytes_each_ = 0;
    bool shared_refused_ = false;
    Buffer buffers_[kBuffers];
    int next_ = 0;
    int unfenced_puts_ = 0;
    std::deque<std::uint32_t> fences_;  // sent, their replies not taken yet; oldest first
    bool files_possible_ = false;        // the server maps files we pass it
    std::vector<MappedFile> files_;      // oldest first
    std::deque<Held> held_;              // oldest first
};

}  // namespace platform
