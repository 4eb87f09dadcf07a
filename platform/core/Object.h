#pragma once
#include <functional>
#include <string>

namespace platform {

// The root of every component: events pass one as their sender.
class TObject {
public:
    virtual ~TObject() = default;
};

class TComponent : public TObject {
public:
    explicit TComponent(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

}  // namespace platform
