/*
 * Keeps a source either attempting or pausing, on times the caller passes in. Begin resets
 * everything; after that Observe has to be called again and again, since time passes here only
 * through its calls, and the Step it returns tells the caller what to do. A reported failure or
 * too long a silence goes through Fail, which sets the pause, and a new frame ends the loss.
 * Status only reads what the others left.
 */
#include "platform/video/LinkWatch.h"

#include <algorithm>

#include "platform/video/LossReasons.h"

namespace platform {
namespace {

constexpr std::int64_t kFirstDelayMs = 1000;
constexpr std::int64_t kLongestDelayMs = 2000;
constexpr std::int64_t kLongestPatientDelayMs = 30000;

std::string NoNewFrame(std::int64_t ms) {
    return FillIn(kNoNewFrameFor, {std::to_string(ms / 1000)});
}

}  // namespace

// Doubles from 1 s and caps the result: with Patiently, 5 failures reach 32000 and give 30000. The
// loop ends once the cap is reached, so a large count cannot overflow the delay.
std::int64_t ReconnectDelayMs(int failures, Retry retry) {
    const std::int64_t longest = retry == Retry::Soon ? kLongestDelayMs : kLongestPatientDelayMs;
    std::int64_t delay = kFirstDelayMs;
    for (int i = 0; i < failures && delay < longest; ++i) delay *= 2;
    return std::min(delay, longest);
}

void LinkWatch::Begin(std::int64_t now_ms) {
    *this = LinkWatch{};
    began_ms_ = now_ms;
    attempt_start_ms_ = now_ms;
}

void LinkWatch::Restart(std::int64_t now_ms) {
    if (phase_ != Phase::Attempting) return;
    attempt_start_ms_ = now_ms;
    attempt_has_frame_ = false;
}

LinkWatch::Step LinkWatch::Observe(std::int64_t now_ms, std::uint64_t newest_sequence,
                                   const std::string& failure, Retry retry) {
    // Compared for difference, not order, so a sequence that starts over still counts as new.
    // During a pause it is only noted: a late frame of the failed attempt does not end the loss.
    if (newest_sequence != seen_sequence_) {
        seen_sequence_ = newest_sequence;
        if (phase_ == Phase::Attempting) {
            have_frame_ = true;
            attempt_has_frame_ = true;
            last_frame_ms_ = now_ms;
            lost_ = false;
            problem_.clear();
            failures_ = 0;
        }
    }
    if (phase_ == Phase::Waiting) {
        if (now_ms < retry_at_ms_) return Step::None;
        phase_ = Phase::Attempting;
        attempt_start_ms_ = now_ms;
        attempt_has_frame_ = false;
        ++reconnects_;
        return Step::Reconnect;
    }
    if (!failure.empty()) {
        Fail(now_ms, failure, retry);
        return Step::Disconnect;
    }
    // An attempt started at 5000 without a frame fails at 15000; one whose last frame came at 5000
    // fails at 8000.
    const std::int64_t limit = attempt_has_frame_ ? kLostAfterMs : kFirstFrameWithinMs;
    const std::int64_t quiet_since = attempt_has_frame_ ? last_frame_ms_ : attempt_start_ms_;
    if (now_ms - quiet_since >= limit) {
        Fail(now_ms, NoNewFrame(limit), Retry::Soon);
        return Step::Disconnect;
    }
    return Step::None;
}

void LinkWatch::Fail(std::int64_t now_ms, const std::string& problem, Retry retry) {
    lost_ = true;
    problem_ = problem;
    phase_ = Phase::Waiting;
    // Uses the count before this failure is added, so the first pause is 1 s.
    retry_at_ms_ = now_ms + ReconnectDelayMs(failures_, retry);
    ++failures_;
}

SourceStatus LinkWatch::Status(std::int64_t now_ms) const {
    SourceStatus status;
    status.ms_since_last_frame = now_ms - (have_frame_ ? last_frame_ms_ : began_ms_);
    // A loss outlasts the reconnect: the old problem stays shown until a frame of the new attempt
    // arrives.
    status.live = !lost_ && have_frame_;
    if (!status.live) status.problem = lost_ ? problem_ : kConnecting;
    return status;
}

}  // namespace platform
