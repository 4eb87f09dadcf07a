#pragma once
// The controls of the cameras in use, for the run: both channels on one camera share its
// controls, and the values chosen for a camera are kept (in memory, by its location) and set
// again whenever its controls are opened anew: when it comes back after being unplugged, and
// when a channel is set up on it again.
//
// Lives on the user-interface thread and never waits: each camera's device calls run on the
// thread of its ControlLink, whose reports come back here through the event loop.

#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/ControlLink.h"

namespace platform {

class CameraControlsHub {
public:
    // What is known of one camera's controls.
    struct View {
        bool listed = false;  // its controls have been read at least once
        std::vector<CameraControl> controls;
        std::map<std::uint32_t, ControlState> states;
        std::string problem;  // why they cannot be reached, or why a write was refused
        bool held = false;    // the picture is held still
    };

    // `opener` empty: no camera has controls here. `reaper` must outlive the hub.
    CameraControlsHub(ControlsOpener opener, ThreadReaper& reaper, std::chrono::milliseconds retry = kControlsRetry);
    ~CameraControlsHub();
    CameraControlsHub(const CameraControlsHub&) = delete;
    CameraControlsHub& operator=(const CameraControlsHub&) = delete;

    bool Available() const { return static_cast<bool>(opener_); }

    // A user of the camera's controls comes (a channel showing it, the dialog showing its
    // controls) and goes. The first opens them; each coming sets the kept values again.
    void Use(const std::string& location);
    void LetGo(const std::string& location);

    // Nothing for a camera nobody uses.
    const View* Find(const std::string& location) const;

    void Set(const std::string& location, std::uint32_t id, std::int32_t value);
    // Every control that can be set, to the device's default.
    void Defaults(const std::string& location);
    // Writes `values` (each the value a control had), and holds or lets go as `held` says:
    // the camera as it stood before.
    void Restore(const std::string& location, const std::map<std::uint32_t, std::int32_t>& values, bool held);
    // Holds the picture still, or when it is held, lets the automatic controls go again.
    void ToggleHold(const std::string& location);

    // `changed` runs, with the camera's location, whenever what Find shows for it changes.
    using WatchId = std::uint64_t;
    WatchId Watch(std::function<void(const std::string&)> changed);
    void Unwatch(WatchId id);

    // Where a link's thread posts its reports; emptied when the hub goes.
    struct Mailbox {
        std::mutex m;
        CameraControlsHub* hub = nullptr;
        QObject* receiver = nullptr;
    };

private:
    struct Camera {
        int users = 0;
        std::unique_ptr<ControlLink> link;
        View view;
    };
    // Kept for the run, whether or not the camera is in use.
    struct Kept {
        std::map<std::uint32_t, std::int32_t> values;
        std::optional<std::map<std::uint32_t, std::int32_t>> held;  // the automatic values
    };

    void Received(const std::string& location, ControlReport report);
    void Write(const std::string& location, const std::vector<ControlWrite>& writes);
    void Tell(const std::string& location);

    ControlsOpener opener_;
    ThreadReaper& reaper_;
    std::chrono::milliseconds retry_;
    QObject receiver_;
    std::shared_ptr<Mailbox> mailbox_ = std::make_shared<Mailbox>();
    std::map<std::string, Camera> cameras_;
    std::map<std::string, Kept> kept_;
    std::map<WatchId, std::function<void(const std::string&)>> watchers_;
    WatchId next_watch_ = 1;
};

}  // namespace platform
