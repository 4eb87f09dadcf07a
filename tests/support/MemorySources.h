#pragma once
// In-memory video sources and a scripted source dialog, behind the same interfaces as the
// cameras and the real dialog.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/capture/SourceProvider.h"
#include "platform/capture/VideoSourceDialog.h"

namespace testing_support {

// A picture that depends on the window's scene and the time, as a camera's would.
using Picture = std::function<platform::Frame(int scene_index, std::int64_t now_ms)>;

// A still, coloured picture with a different tint for each scene.
platform::Frame StillPicture(int scene_index, int width = 320, int height = 240);

// The still picture with a 40 x 40 white block at rows 100 to 139 that moves right by 10
// pixels a second, so that masks of different times differ.
platform::Frame MovingBlock(int scene_index, std::int64_t now_ms);

class MemorySource final : public platform::FrameSource {
public:
    // A source that `pushes` makes a frame only on Push and tells its listeners of it, as a
    // source with a thread of its own does; any other makes one whenever asked.
    // While not `live` it says `problem`.
    MemorySource(const Picture& picture, int scene_index, platform::TimerHost& clock, const bool& live,
                 const std::string& problem, std::vector<MemorySource*>* pushers = nullptr)
        : picture_(picture), scene_index_(scene_index), clock_(clock), live_(live), problem_(problem),
          pushers_(pushers) {
        if (pushers_) pushers_->push_back(this);
    }
    ~MemorySource() override;
    void Start() override { running_ = true; }
    void Stop() override { running_ = false; }
    std::shared_ptr<const platform::Frame> Latest() override;
    platform::SourceStatus Status() override { return {running_ && live_, 0, live_ ? "" : problem_}; }
    std::string Description() const override { return "memory"; }
    platform::FrameListeners::Id Listen(platform::FrameListener listener) override {
        return pushers_ ? listeners_.Add(std::move(listener)) : 0;
    }
    void StopListening(platform::FrameListeners::Id id) override { listeners_.Remove(id); }
    // A new frame, as the source's thread would make it (while running and live).
    void Push();

private:
    std::shared_ptr<const platform::Frame> Make();

    const Picture& picture_;
    int scene_index_;
    platform::TimerHost& clock_;
    const bool& live_;
    const std::string& problem_;
    std::vector<MemorySource*>* pushers_;
    bool running_ = false;
    std::shared_ptr<const platform::Frame> last_;
    std::uint64_t sequence_ = 0;
    platform::FrameListeners listeners_;
};

class MemorySourceProvider final : public platform::SourceProvider {
public:
    explicit MemorySourceProvider(platform::TimerHost& clock) : clock_(clock) {}
    std::vector<platform::SourceChoice> Cameras() override { return cameras; }
    // Listed at once: the in-memory list is there from the start.
    bool CamerasListed() override { return true; }
    void ListCameras(std::function<void()> listed) override {
        if (listed) listed();
    }
    std::unique_ptr<platform::FrameSource> Make(const platform::SourceChoice& choice, int scene_index) override {
        made.push_back(choice);
        return std::make_unique<MemorySource>(picture, scene_index, clock_, live, problem, pushes ? &pushers_ : nullptr);
    }
    // Every source made with `pushes` that is still there makes a new frame.
    void Push() {
        for (MemorySource* source : pushers_) source->Push();
    }

    std::vector<platform::SourceChoice> cameras;
    Picture picture = [](int scene, std::int64_t) { return StillPicture(scene); };
    bool live = true;  // false: every source is lost
    std::string problem = "lost";  // what a lost source says
    bool pushes = false;  // sources made from now on push their frames (see MemorySource)
    std::vector<platform::SourceChoice> made;

private:
    platform::TimerHost& clock_;
    std::vector<MemorySource*> pushers_;
};

class ScriptedSourceDialog final : public platform::VideoSourceDialog {
public:
    std::optional<platform::SourceChoice> Ask(const std::string& window_name, const platform::SourceChoice& current,
                                              const platform::CameraOffer& offer, QWidget*) override {
        asked.push_back(window_name);
        shown.push_back(current);
        offered.push_back(offer);
        if (while_open) {
            auto open = while_open;
            open();
        }
        return answer;
    }

    std::optional<platform::SourceChoice> answer;
    std::function<void()> while_open;
    std::vector<std::string> asked;
    std::vector<platform::SourceChoice> shown;  // the source each opening started from
    std::vector<platform::CameraOffer> offered;  // the cameras each opening offered
};

}  // namespace testing_support
