#pragma once
// Which video source a capture window should show, as chosen in the source dialog.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/video/FrameSource.h"

namespace platform {

struct SourceChoice {
    enum class Kind { TestScene, Camera, Url, File } kind = Kind::TestScene;
    std::string location;  // device path, url or file path
    std::string label;     // display name, redacted
    int width = 320;
    int height = 240;
};

// scene_index tells the two capture windows' test scenes apart (0 for the first, 1 for the
// second). now_ms is a monotonic millisecond clock, read on the caller's thread only.
// Never throws for a bad location: such a source starts, reports itself lost and keeps
// retrying. A width or height below 1 falls back to 320 x 240. With a reaper, stopping a
// streaming source never waits for its teardown.
class ThreadReaper;
std::unique_ptr<FrameSource> MakeSource(const SourceChoice& choice, int scene_index,
                                        std::function<std::int64_t()> now_ms,
                                        ThreadReaper* reaper = nullptr);

}  // namespace platform
