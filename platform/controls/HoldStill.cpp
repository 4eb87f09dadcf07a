/*
 * Works out, without touching a device, which control writes freeze a camera's automatic
 * adjustments and which ones undo that. One fixed table pairs each automatic switch with its
 * manual value and the controls it drives, and Hold checks that table against the controls and
 * values it is given. It returns the writes together with the old switch values, which LetGo later
 * turns back into writes. Nothing is remembered between calls, so the caller keeps the plan and
 * performs the writes in order.
 */
#include "platform/controls/HoldStill.h"

#include <algorithm>

#include <linux/v4l2-controls.h>

namespace platform {

namespace {

struct AutomaticSwitch {
    std::uint32_t id;
    std::int32_t manual;                  // the value that switches it to manual
    std::vector<std::uint32_t> partners;  // the controls whose values it sets while automatic
};

// Hold walks this table from top to bottom, so its order is the order of the writes.
const std::vector<AutomaticSwitch>& Switches() {
    static const std::vector<AutomaticSwitch> switches = {
        {V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL, {V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_IRIS_ABSOLUTE}},
        {V4L2_CID_AUTOGAIN, 0, {V4L2_CID_GAIN, V4L2_CID_ANALOGUE_GAIN, V4L2_CID_DIGITAL_GAIN}},
        {V4L2_CID_AUTOBRIGHTNESS, 0, {V4L2_CID_BRIGHTNESS}},
        {V4L2_CID_AUTO_WHITE_BALANCE, 0,
         {V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_RED_BALANCE, V4L2_CID_BLUE_BALANCE}},
        {V4L2_CID_AUTO_N_PRESET_WHITE_BALANCE, V4L2_WHITE_BALANCE_MANUAL, {}},
        {V4L2_CID_HUE_AUTO, 0, {V4L2_CID_HUE}},
        {V4L2_CID_FOCUS_AUTO, 0, {V4L2_CID_FOCUS_ABSOLUTE}},
    };
    return switches;
}

const CameraControl* Find(const std::vector<CameraControl>& controls, std::uint32_t id) {
    const auto it = std::find_if(controls.begin(), controls.end(), [id](const CameraControl& c) { return c.id == id; });
    return it == controls.end() ? nullptr : &*it;
}

// A menu can have gaps, so its range proves nothing: with items 1 and 3, the value 2 lies in range
// but is not offered.
bool Offers(const CameraControl& control, std::int32_t value) {
    if (control.kind != ControlKind::Menu && control.kind != ControlKind::IntegerMenu) {
        return value >= control.minimum && value <= control.maximum;
    }
    return std::any_of(control.menu.begin(), control.menu.end(),
                       [value](const ControlMenuItem& item) { return item.index == value; });
}

}  // namespace

bool IsAutomaticSwitch(std::uint32_t id) {
    return std::any_of(Switches().begin(), Switches().end(), [id](const AutomaticSwitch& s) { return s.id == id; });
}

HoldPlan Hold(const std::vector<CameraControl>& controls, const std::map<std::uint32_t, std::int32_t>& values) {
    HoldPlan plan;
    for (const AutomaticSwitch& automatic : Switches()) {
        const CameraControl* control = Find(controls, automatic.id);
        const auto value = values.find(automatic.id);
        if (!control || control->read_only || value == values.end()) continue;
        if (value->second == automatic.manual || !Offers(*control, automatic.manual)) continue;
        // With exposure at 3 and manual at 1, the map keeps 3 and the first write is 1.
        plan.automatic[automatic.id] = value->second;
        plan.writes.push_back({automatic.id, automatic.manual});
        for (const std::uint32_t partner_id : automatic.partners) {
            const CameraControl* partner = Find(controls, partner_id);
            const auto reached = values.find(partner_id);
            // The inactive flag is not tested: a partner is often inactive until the switch write
            // ahead of it takes effect.
            if (partner && !partner->read_only && reached != values.end()) {
                plan.writes.push_back({partner_id, reached->second});
            }
        }
    }
    return plan;
}

std::vector<ControlWrite> LetGo(const std::map<std::uint32_t, std::int32_t>& automatic) {
    std::vector<ControlWrite> writes;
    for (const auto& [id, value] : automatic) writes.push_back({id, value});
    return writes;
}

std::vector<ControlWrite> InSettingOrder(const std::map<std::uint32_t, std::int32_t>& values) {
    std::vector<ControlWrite> writes;
    // The map is sorted by id, so a single pass would write brightness (base + 0) before its
    // automatic switch (base + 32).
    for (const auto& [id, value] : values) {
        if (IsAutomaticSwitch(id)) writes.push_back({id, value});
    }
    for (const auto& [id, value] : values) {
        if (!IsAutomaticSwitch(id)) writes.push_back({id, value});
    }
    return writes;
}

}  // namespace platform
