/*
 * Counts the users of each camera, gives a camera in use one link, and keeps the picture of its
 * controls that the interface reads and watches. A change goes out through Write, which keeps the
 * value, shows it and queues it on the link; what the camera answers comes back through the event
 * loop to Received, which updates the view and calls Tell. Kept values and the hold outlast a
 * camera's last user, so the next Use starts from them. The mailbox is the one thing shared with
 * the links' threads.
 */
#include "platform/controls/CameraControlsHub.h"

#include <QMetaObject>

namespace platform {

CameraControlsHub::CameraControlsHub(ControlsOpener opener, ThreadReaper& reaper, std::chrono::milliseconds retry)
    : opener_(std::move(opener)), reaper_(reaper), retry_(retry) {
    mailbox_->hub = this;
    mailbox_->receiver = &receiver_;
}

CameraControlsHub::~CameraControlsHub() {
    {
        // A report still on its way finds nobody; what was posted already dies with receiver_.
        const std::lock_guard lock(mailbox_->m);
        // The links' threads may outlive the hub, since nothing here joins them. Each report
        // callback owns a share of the mailbox, so the lock and the null receiver are still there
        // to be read.
        mailbox_->hub = nullptr;
        mailbox_->receiver = nullptr;
    }
    cameras_.clear();
}

void CameraControlsHub::Use(const std::string& location) {
    if (!Available() || location.empty()) return;
    Camera& camera = cameras_[location];
    ++camera.users;
    if (camera.link) {
        camera.link->SetKept();
        return;
    }
    const Kept& kept = kept_[location];
    // A camera let go of while held comes back held: what holding wrote is among the kept values
    // the new link sets, so the view says so before the first report.
    camera.view.held = kept.held.has_value();
    // Runs on the link's thread, so it touches nothing of the hub but the mailbox; the queued call
    // carries the report over to the thread of the receiver.
    auto report = [mailbox = mailbox_, location](ControlReport r) {
        const std::lock_guard lock(mailbox->m);
        if (!mailbox->receiver) return;
        QMetaObject::invokeMethod(
            mailbox->receiver,
            [hub = mailbox->hub, location, r = std::move(r)]() mutable { hub->Received(location, std::move(r)); },
            Qt::QueuedConnection);
    };
    camera.link = std::make_unique<ControlLink>(location, opener_, std::move(report), kept.values, reaper_, retry_);
}

void CameraControlsHub::LetGo(const std::string& location) {
    const auto it = cameras_.find(location);
    // With two users the first call leaves 1 and the link stays; the second leaves 0 and destroys
    // it. The entry in kept_ remains.
    if (it == cameras_.end() || --it->second.users > 0) return;
    cameras_.erase(it);
}

const CameraControlsHub::View* CameraControlsHub::Find(const std::string& location) const {
    const auto it = cameras_.find(location);
    return it == cameras_.end() ? nullptr : &it->second.view;
}

void CameraControlsHub::Write(const std::string& location, const std::vector<ControlWrite>& writes) {
    const auto it = cameras_.find(location);
    if (it == cameras_.end() || writes.empty()) return;
    Kept& kept = kept_[location];
    for (const ControlWrite& write : writes) {
        kept.values[write.id] = write.value;
        // Shown at once; the camera's answer follows.
        auto state = it->second.view.states.find(write.id);
        // A control the camera has not reported yet gets no state here; its value waits in
        // kept.values.
        if (state != it->second.view.states.end()) state->second.value = write.value;
    }
    it->second.link->Write(writes);
}

void CameraControlsHub::Set(const std::string& location, std::uint32_t id, std::int32_t value) {
    Write(location, {{id, value}});
}

void CameraControlsHub::Defaults(const std::string& location) {
    const View* view = Find(location);
    if (!view) return;
    std::map<std::uint32_t, std::int32_t> defaults;
    for (const CameraControl& control : view->controls) {
        // Writing a button presses it, so buttons must stay out of this sweep.
        if (control.kind != ControlKind::Button && !control.read_only) defaults[control.id] = control.default_value;
    }
    Write(location, InSettingOrder(defaults));
    // Automatic controls at their defaults are no longer held.
    kept_[location].held.reset();
    cameras_[location].view.held = false;
    Tell(location);
}

void CameraControlsHub::Restore(const std::string& location, const std::map<std::uint32_t, std::int32_t>& values,
                                bool held) {
    const View* view = Find(location);
    if (!view) return;
    // Unlike ToggleHold, this writes no automatic values back: `values` already carries what each
    // control had.
    if (!held) {
        kept_[location].held.reset();
        cameras_[location].view.held = false;
    }
    Write(location, InSettingOrder(values));
    // Holding is queued after the writes, so the link reads and freezes the restored values, not
    // the earlier ones.
    if (held && !view->held) ToggleHold(location);
    Tell(location);
}

void CameraControlsHub::ToggleHold(const std::string& location) {
    const auto it = cameras_.find(location);
    if (it == cameras_.end()) return;
    Kept& kept = kept_[location];
    if (kept.held) {
        // Copied, because the reset on the next line destroys the map. The call below is qualified
        // since the member LetGo would hide the function of that name.
        const auto automatic = *kept.held;
        kept.held.reset();
        it->second.view.held = false;
        Write(location, platform::LetGo(automatic));
    } else {
        // Held from now: the camera reports what holding set.
        kept.held.emplace();
        // The empty map stands until the Held report brings the automatic values. Toggled again
        // before that, there is nothing to write back yet; Received does it when the report
        // arrives.
        it->second.view.held = true;
        it->second.link->Hold();
    }
    Tell(location);
}

void CameraControlsHub::Received(const std::string& location, ControlReport report) {
    const auto it = cameras_.find(location);
    if (it == cameras_.end()) return;  // nobody uses it any more
    View& view = it->second.view;
    switch (report.what) {
        case ControlReport::What::Listed:
            view.listed = true;
            view.controls = std::move(report.controls);
            // Emptied first, so that a control missing from the new listing leaves no old state
            // behind.
            view.states.clear();
            for (const ControlState& state : report.states) view.states[state.id] = state;
            view.problem.clear();
            break;
        case ControlReport::What::Changed:
            for (const ControlState& state : report.states) view.states[state.id] = state;
            break;
        case ControlReport::What::Lost:
        case ControlReport::What::Refused:
            // The text stays in the view until the next Listed report clears it.
            view.problem = report.problem;
            break;
        case ControlReport::What::Held: {
            Kept& kept = kept_[location];
            // Kept like chosen values, so that a reopened camera is set to the held picture again.
            for (const ControlWrite& write : report.writes) kept.values[write.id] = write.value;
            // Let go meanwhile: what holding switched off goes back at once.
            if (!kept.held) {
                Write(location, platform::LetGo(report.automatic));
            } else {
                kept.held = std::move(report.automatic);
            }
            break;
        }
    }
    Tell(location);
}

void CameraControlsHub::Tell(const std::string& location) {
    // A callback may call Watch or Unwatch, which would upset a loop over watchers_ itself. The
    // check inside skips a watcher removed by an earlier callback; one added meanwhile is first
    // told of the next change.
    const auto watchers = watchers_;
    for (const auto& [id, changed] : watchers) {
        if (watchers_.count(id)) changed(location);
    }
}

CameraControlsHub::WatchId CameraControlsHub::Watch(std::function<void(const std::string&)> changed) {
    const WatchId id = next_watch_++;
    watchers_[id] = std::move(changed);
    return id;
}

void CameraControlsHub::Unwatch(WatchId id) { watchers_.erase(id); }

}  // namespace platform
