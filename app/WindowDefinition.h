#pragma once
// The main window as designed: one row a control, in the order the controls are created (which
// is also the order in which they overlap). Positions and sizes are pixels of the client area.

#include <array>
#include <cstdint>
#include <string_view>

namespace app {

enum class ControlKind { Image, Label, Panel, Button, TrackBar, Edit, Timer };

struct ControlRow {
    std::string_view name;
    ControlKind kind;
    int left, top, width, height;
    int tab_order;  // -1: takes no focus
    std::string_view text;  // caption or text, trailing spaces included
};

inline constexpr std::string_view kFormCaption = "Form1";
inline constexpr int kFormLeft = 187, kFormTop = 116, kFormWidth = 796, kFormHeight = 605;
inline constexpr std::string_view kFontFamily = "MS Sans Serif";
inline constexpr int kFontPixelSize = 11;

inline constexpr std::array<ControlRow, 20> kControls{{
    {"Image1", ControlKind::Image, 288, 8, 313, 201, -1, ""},
    {"Label1", ControlKind::Label, 744, 472, 3, 13, -1, ""},
    {"Label2", ControlKind::Label, 32, 472, 84, 13, -1, "每幾秒存一張    "},
    {"Label3", ControlKind::Label, 208, 472, 57, 13, -1, "已存幾張:  "},
    {"Label4", ControlKind::Label, 264, 472, 9, 13, -1, "   "},
    {"Image2", ControlKind::Image, 288, 224, 313, 185, -1, ""},
    {"Panel1", ControlKind::Panel, 16, 8, 265, 201, 0, "Panel1"},
    {"Button1", ControlKind::Button, 24, 504, 81, 25, 1, "攝影機設定"},
    {"Button2", ControlKind::Button, 120, 504, 75, 25, 2, "擷取背景"},
    {"Button3", ControlKind::Button, 208, 504, 75, 25, 3, "變化偵測"},
    {"Button5", ControlKind::Button, 416, 504, 75, 25, 4, "離開"},
    {"TrackBar1", ControlKind::TrackBar, 608, 160, 161, 49, 5, ""},
    {"Button6", ControlKind::Button, 208, 536, 49, 25, 6, "開始"},
    {"Edit1", ControlKind::Edit, 112, 472, 49, 21, 7, "0.2"},
    {"Button7", ControlKind::Button, 264, 536, 49, 25, 8, "結束"},
    {"Panel2", ControlKind::Panel, 16, 224, 265, 185, 9, "Panel2"},
    {"Button4", ControlKind::Button, 24, 536, 75, 25, 10, "攝影機2設定   "},
    {"TrackBar2", ControlKind::TrackBar, 616, 368, 150, 45, 11, ""},
    {"Timer1", ControlKind::Timer, 0, 0, 0, 0, -1, ""},
    {"Timer2", ControlKind::Timer, 0, 0, 0, 0, -1, ""},
}};

// Design states that differ from a new control's: Timer2 starts off, both timers at 1000 ms.
inline constexpr std::string_view kTimersOffByDesign[] = {"Timer2"};
inline constexpr std::uint32_t kTimerDesignIntervalMs = 1000;

}  // namespace app
