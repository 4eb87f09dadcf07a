#pragma once
// The capture messages our capture windows answer, numbered from the user message range as
// the capture interface has always numbered them.

#include <cstdint>

namespace platform {

inline constexpr unsigned WM_USER = 0x400;
inline constexpr unsigned WM_CAP_START = WM_USER;
inline constexpr unsigned WM_CAP_DRIVER_CONNECT = WM_CAP_START + 10;      // wParam: driver index
inline constexpr unsigned WM_CAP_DRIVER_DISCONNECT = WM_CAP_START + 11;
inline constexpr unsigned WM_CAP_FILE_SAVEDIBA = WM_CAP_START + 25;       // lParam: const char* file name
inline constexpr unsigned WM_CAP_DLG_VIDEOSOURCE = WM_CAP_START + 42;
inline constexpr unsigned WM_CAP_SET_PREVIEW = WM_CAP_START + 50;         // wParam: 1 on, 0 off
inline constexpr unsigned WM_CAP_SET_PREVIEWRATE = WM_CAP_START + 52;     // wParam: ms between frames
inline constexpr unsigned WM_CAP_GRAB_FRAME_NOSTOP = WM_CAP_START + 61;

inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;

}  // namespace platform
