#pragma once
#include "platform/core/EventDispatch.h"
#include "platform/core/ModalBoxes.h"
#include "platform/core/TimerHost.h"
#include "platform/core/WindowRegistry.h"
#include "platform/numbers/FormatSettings.h"

namespace platform {

class CaptureService;

// What the class-library layer runs on. The program fills it with the real clock, boxes and
// cameras; tests with virtual time, scripted boxes and in-memory sources.
struct Services {
    TimerHost& timers;
    ModalBoxes& boxes;
    EventDispatch& dispatch;
    WindowRegistry& windows;
    FormatSettings format;
    CaptureService* capture = nullptr;
};

}  // namespace platform
