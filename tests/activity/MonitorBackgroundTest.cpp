// The background that the activity window's preview compares with, when the user takes a new
// one during detection, and the pictures of the events from before it: through the real main
// window on virtual time.
#include <QSlider>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "activity/ActivityWindow.h"
#include "activity/CameraBox.h"
#include "activity/PreviewPicture.h"
#include "tests/support/AppFixture.h"

namespace {

using testing_support::MovingBlock;

std::vector<std::uint8_t> Bytes(const platform::TBitmap& bitmap) {
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.ScanLine(y);
        bytes.insert(bytes.end(), row, row + bitmap.ScanLineBytes());
    }
    return bytes;
}

class MonitorBackground : public AppFixture {
protected:
    MonitorBackground() {
        // The moving block over a scene made lighter or not: a background taken in the one
        // light differs from every frame of the other by far more than the threshold.
        sources.picture = [this](int scene, std::int64_t now_ms) {
            platform::Frame f = MovingBlock(scene, now_ms);
            if (lighter) {
                for (std::uint8_t& byte : f.bgrx) byte = static_cast<std::uint8_t>(std::min(255, byte + 60));
            }
            if (camera2_short && scene == 1) {
                f.height = 100;
                f.bgrx.resize(f.stride * 100);
            }
            return f;
        };
    }
    // The preview's caption after the camera's slider went one step and back: the mask made
    // again from the kept frame and background at the tick's threshold.
    std::string Recomputed(int camera) {
        auto* slider = static_cast<QSlider*>((camera == 1 ? form->TrackBar1 : form->TrackBar2)->Widget());
        const int at = slider->value();
        slider->setValue(at + 1);
        slider->setValue(at);
        return Caption(camera);
    }
    std::string Caption(int camera) const {
        return form->Activity().Window()->Camera(camera)->Preview()->accessibleDescription().toStdString();
    }
    // Each event's pictures as they were when it was first seen.
    void NoteEvents() {
        for (const activity::ChangeEvent& event : form->Activity().Monitor().Events()) {
            noted.try_emplace({event.unix_ms, event.camera}, Bytes(*event.frame), Bytes(*event.background));
        }
    }

    bool lighter = false;
    bool camera2_short = false;
    std::map<std::pair<std::int64_t, int>, std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>>> noted;
};

TEST_F(MonitorBackground, TheNextTickAfterANewBackgroundIsPreviewedAgainstItAndEarlierEventsKeepTheirPictures) {
    form->Activity().Open();
    StartDetecting(20);
    Advance(2000);
    ASSERT_TRUE(boxes.shown().empty()) << boxes.texts()[0];
    NoteEvents();
    ASSERT_FALSE(noted.empty()) << "the moving block made no event";

    struct Capture {
        const char* name;
        std::function<void()> take;
        bool camera2_ticks;  // whether camera 2's part of the next tick runs
    };
    const Capture captures[] = {
        {"a capture while detecting",
         [&] {
             lighter = true;
             form->Button2->Click();
             EXPECT_TRUE(boxes.shown().empty());
         },
         true},
        {"a capture that camera 2's short snapshot stops halfway, camera 1's background taken",
         [&] {
             lighter = false;
             camera2_short = true;
             dispatch.Run([&] { form->Button2->Click(); });
             EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Scan line index out of range."});
         },
         false},
        {"a capture while no one watched the ticks",
         [&] {
             camera2_short = false;
             lighter = true;
             form->UseTickObserver(nullptr);
             form->Button2->Click();
             form->UseTickObserver(&form->Activity().Observer());
             EXPECT_TRUE(boxes.shown().empty());
         },
         true},
    };
    for (const Capture& taking : captures) {
        SCOPED_TRACE(taking.name);
        const std::string before[] = {Recomputed(1), Recomputed(2)};
        boxes.clear();
        taking.take();
        // Until the next tick the preview is the last tick's frame against its own background.
        EXPECT_EQ(Recomputed(1), before[0]);
        ASSERT_TRUE(form->Button3->Enabled());
        form->Button3->Click();
        Advance(1000);
        for (int camera = 1; camera <= (taking.camera2_ticks ? 2 : 1); ++camera) {
            const std::string at_tick = Caption(camera);
            EXPECT_EQ(Recomputed(camera), at_tick) << "camera " << camera;
        }
        // A tick that stops in camera 2's mask leaves its preview with the last tick that worked.
        if (!taking.camera2_ticks) {
            EXPECT_EQ(Recomputed(2), before[1]);
        }
        NoteEvents();
    }
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{}) << "the last capture put camera 2 right again";

    // Every event still holds the pictures of its own tick.
    std::size_t found = 0;
    for (const activity::ChangeEvent& event : form->Activity().Monitor().Events()) {
        const auto it = noted.find({event.unix_ms, event.camera});
        ASSERT_NE(it, noted.end());
        EXPECT_EQ(Bytes(*event.frame), it->second.first) << "the frame of the event at " << event.unix_ms;
        EXPECT_EQ(Bytes(*event.background), it->second.second) << "the background of the event at " << event.unix_ms;
        ++found;
    }
    EXPECT_EQ(found, noted.size());
}

}  // namespace
