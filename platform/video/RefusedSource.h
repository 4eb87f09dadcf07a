#pragma once
// The source of a choice that may not become one (see SourceRefusal): it never opens anything,
// makes no frame, and reports itself lost with the reason for as long as it is asked.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/video/FrameSource.h"

namespace platform {

class RefusedSource final : public FrameSource {
public:
    RefusedSource(std::string description, std::string reason, std::function<std::int64_t()> now_ms);
    void Start() override;
    void Stop() override {}
    std::shared_ptr<const Frame> Latest() override { return nullptr; }
    SourceStatus Status() override;
    std::string Description() const override { return description_; }

private:
    std::string description_;
    std::string reason_;
    std::function<std::int64_t()> now_ms_;
    std::int64_t started_ms_;
};

}  // namespace platform
