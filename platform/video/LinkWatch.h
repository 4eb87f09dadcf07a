#pragma once
// Decides, on the caller's clock, when a streaming source counts as lost and when to try it
// again. Kept apart from GStreamer so that virtual time can drive it.

#include <cstdint>
#include <string>

#include "platform/video/FrameSource.h"

namespace platform {

// A hung network camera shows itself only by sending nothing; this long without a frame
// and the attempt counts as failed.
inline constexpr std::int64_t kLostAfterMs = 3000;

// The pause before reconnect number failures + 1: 1 s, 2 s, 4 s ... up to 30 s.
std::int64_t ReconnectDelayMs(int failures);

class LinkWatch {
public:
    enum class Step {
        None,
        Disconnect,  // the attempt failed: release the device or connection
        Reconnect,   // the pause is over: start a fresh attempt
    };

    // The first attempt has just been started.
    void Begin(std::int64_t now_ms);

    // newest_sequence: sequence of the newest frame of the current attempt (0 for none);
    // failure: what the current attempt reported, empty for nothing.
    Step Observe(std::int64_t now_ms, std::uint64_t newest_sequence, const std::string& failure);

    SourceStatus Status(std::int64_t now_ms) const;
    bool Lost() const { return lost_; }
    int Reconnects() const { return reconnects_; }

private:
    enum class Phase { Attempting, Waiting };

    void Fail(std::int64_t now_ms, const std::string& problem);

    Phase phase_ = Phase::Attempting;
    bool lost_ = false;
    bool have_frame_ = false;
    std::uint64_t seen_sequence_ = 0;
    std::int64_t began_ms_ = 0;
    std::int64_t attempt_start_ms_ = 0;
    std::int64_t last_frame_ms_ = 0;
    std::int64_t retry_at_ms_ = 0;
    int failures_ = 0;
    int reconnects_ = 0;
    std::string problem_;
};

}  // namespace platform
