#pragma once
// What an X server's screen and windows take, and what memory it shares with us: asked once
// when a preview's output is made.

#include <xcb/xcb.h>

#include <cstdint>

namespace platform {

// The depth of the screens our previews put their pixels onto.
inline constexpr std::uint8_t kScreenDepth = 24;

// Qt's connection to the X server; null when Qt runs on another window system or the
// connection is gone.
xcb_connection_t* QtConnection();

// 32 bits a pixel for depth 24, least significant byte first: B, G, R, unused in memory.
bool ServerTakesBgrx(xcb_connection_t* c);

// The window's own depth and visual are 24-bit true colour, red, green and blue in that order
// from the top byte down.
bool WindowTakesBgrx(xcb_connection_t* c, xcb_window_t window);

struct ServerSharing {
    bool memory = false;  // shared memory segments (MIT-SHM)
    bool files = false;   // memory files, passed by descriptor (MIT-SHM 1.2)
};

ServerSharing WhatServerShares(xcb_connection_t* c);

}  // namespace platform
