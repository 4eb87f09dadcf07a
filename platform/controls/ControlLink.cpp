/*
 * Makes one camera's device calls on a thread that shares State with the link. Write, SetKept and
 * Hold queue jobs under the mutex and return; Run opens the camera, takes the jobs in turn and,
 * with none waiting, listens for the driver's changes. A ControlError from opening, reading or
 * waiting, or a write that finds the camera gone, ends in Lose, and Run then opens the camera
 * anew, pausing after a failed try. Reports leave through tell, which is called without the mutex
 * held.
 */
#include "platform/controls/ControlLink.h"

#include <algorithm>
#include <optional>
#include <thread>
#include <variant>

namespace platform {

namespace {
struct SetKeptJob {};
struct HoldJob {};
using Job = std::variant<std::vector<ControlWrite>, SetKeptJob, HoldJob>;
}  // namespace

struct ControlLink::State {
    // These four are filled in before the thread starts and not changed afterwards, so the thread
    // reads them without the lock.
    std::string location;
    ControlsOpener opener;
    std::function<void(ControlReport)> tell;
    std::chrono::milliseconds retry;

    // Guards stop, jobs and kept, which both threads use. It is not held during a device call, or
    // a stalled camera would block the callers of Write.
    std::mutex m;
    std::condition_variable wake;
    bool stop = false;
    std::deque<Job> jobs;
    std::map<std::uint32_t, std::int32_t> kept;

    // The thread's own, touched by nobody else.
    std::unique_ptr<CameraControls> controls;
    std::vector<CameraControl> listed;
    // The states as last reported; ReportChanges compares against them to tell only differences.
    std::map<std::uint32_t, ControlState> last;
    std::string lost_problem;

    void Run();
    bool Open();
    void RunJob(const Job& job);
    void SetAll(const std::vector<ControlWrite>& writes, bool report_refusal);
    void ReportChanges(const std::vector<ControlState>& states);
    std::vector<ControlState> ReadAll();
    void Lose(const ControlError& error);
};

ControlLink::ControlLink(std::string location, ControlsOpener opener, std::function<void(ControlReport)> report,
                         std::map<std::uint32_t, std::int32_t> kept, ThreadReaper& reaper,
                         std::chrono::milliseconds retry)
    : state_(std::make_shared<State>()) {
    state_->location = std::move(location);
    state_->opener = std::move(opener);
    state_->tell = std::move(report);
    state_->retry = retry;
    state_->kept = std::move(kept);
    // Comes last, since the thread starts reading State at once. Its own copy of the shared
    // pointer keeps State alive after the link has gone.
    reaper.Adopt(std::thread([state = state_] { state->Run(); }), "the controls of " + state_->location);
}

ControlLink::~ControlLink() {
    const std::lock_guard lock(state_->m);
    state_->stop = true;
    state_->wake.notify_all();
}

void ControlLink::Write(const std::vector<ControlWrite>& writes) {
    const std::lock_guard lock(state_->m);
    for (const ControlWrite& write : writes) state_->kept[write.id] = write.value;
    // A write to the control that the last queued write was for replaces it: a dragged slider
    // leaves one write behind, however slow the camera.
    if (writes.size() == 1 && !state_->jobs.empty()) {
        // Only the last job is compared, which keeps the order between controls. Control 7 set to
        // 10 and then 20 leaves one job with 20; with a write to control 8 in between, all three
        // stay queued.
        if (auto* last = std::get_if<std::vector<ControlWrite>>(&state_->jobs.back())) {
            if (last->size() == 1 && last->front().id == writes.front().id) {
                last->front().value = writes.front().value;
                return;
            }
        }
    }
    state_->jobs.emplace_back(writes);
    state_->wake.notify_all();
}

void ControlLink::SetKept() {
    const std::lock_guard lock(state_->m);
    state_->jobs.emplace_back(SetKeptJob{});
    state_->wake.notify_all();
}

void ControlLink::Hold() {
    const std::lock_guard lock(state_->m);
    state_->jobs.emplace_back(HoldJob{});
    state_->wake.notify_all();
}

void ControlLink::State::Run() {
    for (;;) {
        {
            // Told to finish, it still makes the writes it was given (a dialog's Cancel goes
            // with the dialog's last use of the camera).
            const std::lock_guard lock(m);
            // With the camera open, the remaining jobs are run first; with it closed, the thread
            // ends without another opening, whatever is queued.
            if (stop && (jobs.empty() || !controls)) break;
        }
        if (!controls) {
            if (!Open()) {
                std::unique_lock lock(m);
                // While the camera is away, writes only change what is kept for its return.
                jobs.clear();
                // Just stop ends this pause early: a write arriving meanwhile is in the kept
                // values, which the next opening sets.
                wake.wait_for(lock, retry, [this] { return stop; });
            }
            continue;
        }
        std::optional<Job> job;
        {
            const std::lock_guard lock(m);
            if (!jobs.empty()) {
                // Taken out under the lock but run after it is released, so new jobs can be queued
                // while the camera is busy.
                job = std::move(jobs.front());
                jobs.pop_front();
            }
        }
        try {
            if (job) {
                RunJob(*job);
            } else {
                // A job queued during this wait is seen when it returns, so the timeout bounds the
                // delay: about 100 ms on an idle camera.
                ReportChanges(controls->Wait(kControlsWatch));
            }
        } catch (const ControlError& error) {
            // The job in hand is not tried again; the values of a write job were kept when it was
            // queued and are set at the next opening.
            Lose(error);
        }
    }
    // Closes the device here, on the thread that used it, not wherever the last share of State is
    // dropped.
    controls.reset();
}

bool ControlLink::State::Open() {
    try {
        controls = opener(location);
        std::map<std::uint32_t, std::int32_t> values;
        {
            const std::lock_guard lock(m);
            // The copy and the removal of jobs share one lock. A write before it is in the copy; a
            // write after it stays queued and runs later, so neither is lost.
            values = kept;
            // What was queued before the opening is in the kept values.
            jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                                      [](const Job& j) { return !std::holds_alternative<HoldJob>(j); }),
                       jobs.end());
        }
        listed = controls->List();
        // Set before ReadAll, so the Listed report shows the values as they are after the kept
        // ones went in.
        SetAll(InSettingOrder(values), false);
        ControlReport report;
        report.what = ControlReport::What::Listed;
        report.controls = listed;
        report.states = ReadAll();
        last.clear();
        for (const ControlState& state : report.states) last[state.id] = state;
        lost_problem.clear();
        tell(std::move(report));
        return true;
    } catch (const ControlError& error) {
        Lose(error);
        return false;
    }
}

void ControlLink::State::Lose(const ControlError& error) {
    controls.reset();
    // Each failed retry comes through here. A camera away for ten tries with the same message
    // gives one Lost report; a different message, or a loss after a successful opening, is told
    // again.
    if (error.Message() == lost_problem) return;
    lost_problem = error.Message();
    ControlReport report;
    report.what = ControlReport::What::Lost;
    report.problem = lost_problem;
    tell(std::move(report));
}

void ControlLink::State::RunJob(const Job& job) {
    if (const auto* writes = std::get_if<std::vector<ControlWrite>>(&job)) {
        SetAll(*writes, true);
    } else if (std::holds_alternative<SetKeptJob>(job)) {
        std::map<std::uint32_t, std::int32_t> values;
        {
            const std::lock_guard lock(m);
            values = kept;
        }
        SetAll(InSettingOrder(values), false);
    } else {
        // The values reached by the automatic controls, read now: they move until the moment
        // they are held.
        std::map<std::uint32_t, std::int32_t> values;
        for (const ControlState& state : ReadAll()) values[state.id] = state.value;
        HoldPlan plan = platform::Hold(listed, values);
        SetAll(plan.writes, true);
        {
            const std::lock_guard lock(m);
            // Kept on this side too, so that a reopening by this same link sets the held values
            // without asking the hub.
            for (const ControlWrite& write : plan.writes) kept[write.id] = write.value;
        }
        ControlReport report;
        report.what = ControlReport::What::Held;
        report.writes = std::move(plan.writes);
        report.automatic = std::move(plan.automatic);
        tell(std::move(report));
    }
    // One write can move other controls or change their flags, as switching an automatic control
    // does, so all are read back.
    ReportChanges(ReadAll());
}

void ControlLink::State::SetAll(const std::vector<ControlWrite>& writes, bool report_refusal) {
    for (const ControlWrite& write : writes) {
        try {
            controls->Set(write.id, write.value);
        } catch (const ControlError& error) {
            // Passed on to end the whole run of writes, as the rest could not succeed either; Run
            // or Open catches it and calls Lose.
            if (error.Gone()) throw;
            // One refused value (out of range for this camera, busy) does not stop the others.
            if (!report_refusal) continue;
            ControlReport report;
            report.what = ControlReport::What::Refused;
            report.problem = error.Message();
            tell(std::move(report));
        }
    }
}

std::vector<ControlState> ControlLink::State::ReadAll() {
    std::vector<ControlState> states;
    for (const CameraControl& control : listed) states.push_back(controls->Get(control.id));
    return states;
}

void ControlLink::State::ReportChanges(const std::vector<ControlState>& states) {
    ControlReport report;
    report.what = ControlReport::What::Changed;
    for (const ControlState& state : states) {
        // A control not seen before gets a fresh entry with id 0, so comparing ids makes its first
        // state count as a change even when its value is 0 and its flags are off.
        ControlState& known = last[state.id];
        if (known.id == state.id && known.value == state.value && known.inactive == state.inactive &&
            known.read_only == state.read_only) {
            continue;
        }
        known = state;
        report.states.push_back(state);
    }
    // Wait often returns nothing, and a change already read back after a job may be told again by
    // the driver; neither sends an empty report.
    if (!report.states.empty()) tell(std::move(report));
}

}  // namespace platform
