#pragma once
// The share of change of one camera at each tick of the last few minutes, oldest first.

#include <cstdint>
#include <deque>

namespace activity {

struct ShareSample {
    std::int64_t unix_ms;
    double percent;
};

class ShareHistory {
public:
    // Ten minutes: what the chart shows.
    static constexpr std::int64_t kSpanMs = 10 * 60 * 1000;

    // Adds a sample and forgets those older than the span before it.
    void Add(ShareSample sample);
    const std::deque<ShareSample>& Samples() const { return samples_; }

private:
    std::deque<ShareSample> samples_;
};

}  // namespace activity
