#pragma once
// Which puts the X server has read. Memory put from may be written again only once the server
// has answered a request sent after the put (a fence: GetInputFocus, whose answer comes in
// order). Fences go every few puts, not after each, since every answer wakes whoever reads the
// connection.

#include <xcb/xcb.h>

#include <cstdint>
#include <deque>

namespace platform {

// Memory that the server may still be reading.
struct ServerReading {
    bool pending = false;  // put, and not known to be read yet
    bool fenced = false;   // a fence was sent after it was put: read_mark
    // The sequence number of that fence: when its reply is in, the server has read it.
    std::uint32_t read_mark = 0;

    // A fence has just been sent: it marks what was put before it and no fence marks yet.
    void Mark(std::uint32_t fence) {
        if (pending && !fenced) {
            fenced = true;
            read_mark = fence;
        }
    }
};

class X11ReadFences {
public:
    explicit X11ReadFences(xcb_connection_t* c) : c_(c) {}
    X11ReadFences(const X11ReadFences&) = delete;
    X11ReadFences& operator=(const X11ReadFences&) = delete;

    // Sends a fence; its sequence number marks the readings put before it.
    std::uint32_t Send();
    // Takes the answer to the fence that marked `reading` and those to every fence before it,
    // each once, so that no reply is left in the connection; the reading is then done.
    void TakeUntilRead(ServerReading& reading);
    // Lets every answer not taken yet go: nothing of ours stays behind in the connection.
    void Discard();

private:
    xcb_connection_t* c_;
    std::deque<std::uint32_t> fences_;  // sent, their replies not taken yet; oldest first
};

}  // namespace platform
