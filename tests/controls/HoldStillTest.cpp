// Which writes hold the picture still and which let it go: every automatic switch a camera
// has goes to manual, its partners stay at the values reached, nothing else is touched.
#include <gtest/gtest.h>

#include <linux/v4l2-controls.h>

#include "platform/controls/HoldStill.h"
#include "tests/support/FakeControls.h"

namespace platform {
namespace {

// Gives the readings of a camera whose controls all stand at their defaults. Hold takes the
// readings apart from the control descriptions, so a test can move one value without touching the
// control itself.
std::map<std::uint32_t, std::int32_t> Defaults(const std::vector<CameraControl>& controls) {
    std::map<std::uint32_t, std::int32_t> values;
    for (const CameraControl& control : controls) values[control.id] = control.default_value;
    return values;
}

TEST(HoldStill, EveryAutomaticSwitchGoesManualWithItsPartnerAtTheValueReached) {
    testing_support::FakeCamera camera;
    auto values = Defaults(camera.Controls());
    values[V4L2_CID_GAIN] = 173;  // where automatic gain has taken it
    values[V4L2_CID_EXPOSURE_ABSOLUTE] = 612;
    const HoldPlan plan = Hold(camera.Controls(), values);
    // Order counts in this comparison: each switch is written just before its partner. Gain 173
    // and exposure 612 come from the readings changed above, 4600 and focus 0 from the defaults,
    // so a partner is held where it stands.
    const std::vector<ControlWrite> expected = {
        {V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL}, {V4L2_CID_EXPOSURE_ABSOLUTE, 612},
        {V4L2_CID_AUTOGAIN, 0},                         {V4L2_CID_GAIN, 173},
        {V4L2_CID_AUTO_WHITE_BALANCE, 0},               {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 4600},
        {V4L2_CID_FOCUS_AUTO, 0},                       {V4L2_CID_FOCUS_ABSOLUTE, 0},
    };
    EXPECT_EQ(plan.writes, expected);
    // The plan remembers the earlier value of a switch, not merely that it was on: exposure stood
    // at 3, and putting back 1 would select manual.
    const std::map<std::uint32_t, std::int32_t> automatic = {{V4L2_CID_EXPOSURE_AUTO, 3},
                                                             {V4L2_CID_AUTOGAIN, 1},
                                                             {V4L2_CID_AUTO_WHITE_BALANCE, 1},
                                                             {V4L2_CID_FOCUS_AUTO, 1}};
    EXPECT_EQ(plan.automatic, automatic);
    // Letting go puts back exactly what the switches were.
    const std::vector<ControlWrite> back = {{V4L2_CID_AUTO_WHITE_BALANCE, 1},
                                            {V4L2_CID_AUTOGAIN, 1},
                                            {V4L2_CID_EXPOSURE_AUTO, 3},
                                            {V4L2_CID_FOCUS_AUTO, 1}};
    // The switches come back in the order of the map, ascending by control id, which differs from
    // the order in which they were written.
    EXPECT_EQ(LetGo(plan.automatic), back);
}

TEST(HoldStill, LeavesAloneWhatIsManualReadOnlyOrCannotBeManual) {
    testing_support::FakeCamera camera;
    std::vector<CameraControl> controls = camera.Controls();
    auto values = Defaults(controls);
    // The control's default still says automatic, so a plan made from defaults instead of readings
    // would fail here. The partner, gain, must stay unwritten too.
    values[V4L2_CID_AUTOGAIN] = 0;  // already manual
    for (CameraControl& control : controls) {
        if (control.id == V4L2_CID_FOCUS_AUTO) control.read_only = true;
        // An exposure menu without the manual item.
        if (control.id == V4L2_CID_EXPOSURE_AUTO) control.menu = {{3, "Aperture Priority Mode"}};
    }
    const HoldPlan plan = Hold(controls, values);
    const std::vector<ControlWrite> expected = {{V4L2_CID_AUTO_WHITE_BALANCE, 0},
                                                {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 4600}};
    EXPECT_EQ(plan.writes, expected);
    EXPECT_EQ(plan.automatic.size(), 1u);
}

TEST(HoldStill, KeptValuesAreSetAgainWithTheAutomaticSwitchesFirst) {
    const std::map<std::uint32_t, std::int32_t> kept = {
        {V4L2_CID_BRIGHTNESS, 90}, {V4L2_CID_GAIN, 40}, {V4L2_CID_AUTOGAIN, 0}, {V4L2_CID_EXPOSURE_AUTO, 1}};
    // The map hands brightness over first, yet both switches must precede the plain values; within
    // each group the ids ascend. Gain 40 written while automatic gain is still on could be
    // overridden.
    const std::vector<ControlWrite> expected = {
        {V4L2_CID_AUTOGAIN, 0}, {V4L2_CID_EXPOSURE_AUTO, 1}, {V4L2_CID_BRIGHTNESS, 90}, {V4L2_CID_GAIN, 40}};
    EXPECT_EQ(InSettingOrder(kept), expected);
}

}  // namespace
}  // namespace platform
