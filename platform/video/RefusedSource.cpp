#include "platform/video/RefusedSource.h"

#include <utility>

namespace platform {

RefusedSource::RefusedSource(std::string description, std::string reason, std::function<std::int64_t()> now_ms)
    : description_(std::move(description)), reason_(std::move(reason)), now_ms_(std::move(now_ms)),
      started_ms_(now_ms_()) {}

void RefusedSource::Start() { started_ms_ = now_ms_(); }

SourceStatus RefusedSource::Status() { return {false, now_ms_() - started_ms_, reason_}; }

}  // namespace platform
