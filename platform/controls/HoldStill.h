#pragma once
// Holding the picture still: a webcam's automatic exposure, gain, white balance and focus
// follow the light, and then every pixel differs from a captured background although nothing
// in the scene moved. Holding switches each automatic control the camera has to manual, with
// its manual partners kept at the values the automatic one had reached; letting go puts the
// automatic controls back as they were.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/controls/CameraControls.h"

namespace platform {

struct ControlWrite {
    std::uint32_t id = 0;
    std::int32_t value = 0;
    bool operator==(const ControlWrite&) const = default;
};

// Whether `id` is one of the controls that switch something automatic on and off.
bool IsAutomaticSwitch(std::uint32_t id);

struct HoldPlan {
    // In order: each automatic switch to manual, then its partners at the values read before.
    std::vector<ControlWrite> writes;
    // What the automatic switches were, for letting go.
    std::map<std::uint32_t, std::int32_t> automatic;
};

// The writes that hold the picture still, given the controls and their current values. A
// switch already at manual, or that cannot be written, is left alone.
HoldPlan Hold(const std::vector<CameraControl>& controls, const std::map<std::uint32_t, std::int32_t>& values);

// The writes that let the held switches go back to what they were.
std::vector<ControlWrite> LetGo(const std::map<std::uint32_t, std::int32_t>& automatic);

// Kept values in the order they must be set again: the automatic switches first, so that a
// manual value lands once its switch lets it count.
std::vector<ControlWrite> InSettingOrder(const std::map<std::uint32_t, std::int32_t>& values);

}  // namespace platform
