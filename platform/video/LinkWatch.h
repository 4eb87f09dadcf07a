#pragma once
// Decides, on the caller's clock, when a streaming source counts as lost and when to try it
// again. Kept apart from GStreamer so that virtual time can drive it.

#include <cstdint>
#include <string>

#include "platform/video/FrameSource.h"

namespace platform {

// A hung network camera shows itself only by sending nothing: once frames flow, this long
// without a new one and the attempt counts as failed.
inline constexpr std::int64_t kLostAfterMs = 3000;

// Before its first frame an attempt may legitimately be quiet for longer: a camera that
// checks a login slowly, or sends a key frame only every few seconds, must still get through.
inline constexpr std::int64_t kFirstFrameWithinMs = 10000;

// How soon to try again after a failure.
enum class Retry {
    // 1 s, then 2 s for as long as it takes. A camera that comes back must show within 5 s;
    // the worst case is a whole pause plus the time to connect and wait for a key frame, so
    // the pause cannot grow past 2 s. Trying an absent camera every 2 s costs one refused
    // connection; one that hangs instead is tried only every 12 s, since each attempt has
    // 10 s for its first frame.
    Soon,
    // 1 s, 2 s, 4 s ... up to 30 s: for a refused login. A wrong password does not correct
    // itself, and many cameras lock an account after a few failed logins in a row.
    Patiently,
};

// The pause before reconnect number failures + 1.
std::int64_t ReconnectDelayMs(int failures, Retry retry = Retry::Soon);

class LinkWatch {
public:
    enum class Step {
        None,
        Disconnect,  // the attempt failed: release the device or connection
        Reconnect,   // the pause is over: start a fresh attempt
    };

    // The first attempt has just been started.
    void Begin(std::int64_t now_ms);

    // The attempt under way was replaced by a fresh one (the same source at another size): it
    // gets the time for a first frame again. Nothing changes while waiting to try again.
    void Restart(std::int64_t now_ms);

    // newest_sequence: sequence of the newest frame of the current attempt (0 for none);
    // failure: what the current attempt reported, empty for nothing; retry: how soon to try
    // again after it.
    Step Observe(std::int64_t now_ms, std::uint64_t newest_sequence, const std::string& failure,
                 Retry retry = Retry::Soon);

    SourceStatus Status(std::int64_t now_ms) const;
    bool Lost() const { return lost_; }
    // The last attempt failed and the next one is not due yet.
    bool Waiting() const { return phase_ == Phase::Waiting; }
    int Reconnects() const { return reconnects_; }

private:
    enum class Phase { Attempting, Waiting };

    void Fail(std::int64_t now_ms, const std::string& problem, Retry retry);

    Phase phase_ = Phase::Attempting;
    bool lost_ = false;
    bool have_frame_ = false;
    bool attempt_has_frame_ = false;  // the current attempt has delivered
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
