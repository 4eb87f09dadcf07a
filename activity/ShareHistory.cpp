/*
 * Trims from the front, relying on samples added in time order; one exactly kSpanMs old stays.
 */
#include "activity/ShareHistory.h"

namespace activity {

void ShareHistory::Add(ShareSample sample) {
    samples_.push_back(sample);
    while (!samples_.empty() && samples_.front().unix_ms < sample.unix_ms - kSpanMs) samples_.pop_front();
}

}  // namespace activity
