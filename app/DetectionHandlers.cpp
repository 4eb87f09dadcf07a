// Background capture, the detection tick and the threshold readout.
#include <cstdlib>
#include <new>

#include "app/Channels.h"
#include "app/Form1.h"
#include "app/Unit1.h"
#include "capture/TakeSnapshot.h"
#include "detect/BuildChangeMask.h"
#include "detect/ConvertToGray.h"
#include "detect/PaintPlanes.h"
#include "platform/core/OwnText.h"
#include "platform/numbers/Conversions.h"

using namespace platform;

void AllocatePlanesOrQuit(ModalBoxes& boxes, changecam::PlaneAllocator& allocator) {
    try {
        changecam::AllocatePlanes(RedPlane, GreenPlane, BluePlane, allocator);
    } catch (const std::bad_alloc&) {
        boxes.ShowMessage("Could not allocate memory...Bye");
        std::exit(-1);
    }
}

namespace {
void ShowStretched(TImage& view) {
    view.SetAutoSize(false);
    view.SetStretch(true);
}

// A picture made from a snapshot file that could not be written afresh is of an earlier frame:
// the view says so, and says nothing once the snapshots are new again.
void SayWhetherOld(TImage& view, bool fresh) { view.SetNote(fresh ? "" : OWN_TEXT("ImageNote", "Old frame: no new snapshot")); }

// Tells the tick's observer that both backgrounds may be new, however the capture ends: an
// error that stops it halfway leaves a background already loaded, or partly gray, and the
// detection button may still be enabled from the capture before.
class BackgroundsWritten {
public:
    explicit BackgroundsWritten(activity::TickObserver* observer) : observer_(observer) {}
    ~BackgroundsWritten() {
        if (!observer_) return;
        observer_->BackgroundTaken(1);
        observer_->BackgroundTaken(2);
    }
    BackgroundsWritten(const BackgroundsWritten&) = delete;
    BackgroundsWritten& operator=(const BackgroundsWritten&) = delete;

private:
    activity::TickObserver* observer_;
};
}  // namespace

void TForm1::Button2Click(TObject*) {
    WindowRegistry& windows = services().windows;
    const capture::Channel one = ChannelOf(*this, 1);
    const capture::Channel two = ChannelOf(*this, 2);

    Timer1->SetEnabled(false);
    const BackgroundsWritten told(tick_observer_);
    const bool one_fresh = capture::TakeSnapshot(one, one.background, windows);
    one.background.SetPixelFormat(TPixelFormat::pf24bit);
    ShowStretched(one.view);
    changecam::ConvertToGray(one.background);

    const bool two_fresh = capture::TakeSnapshot(two, two.background, windows);
    // Camera 2's background is made gray like camera 1's, so that both compare gray with gray;
    // its colours go to the planes first, for the second view.
    two.background.SetPixelFormat(TPixelFormat::pf24bit);
    ShowStretched(two.view);
    AllocatePlanesOrQuit(services().boxes, *plane_allocator_);
    changecam::FillPlanes(two.background, RedPlane, GreenPlane, BluePlane);
    changecam::PaintPlanes(two.view.Canvas(), two.background, RedPlane, GreenPlane, BluePlane);
    SayWhetherOld(two.view, two_fresh);
    changecam::ConvertToGray(two.background);

    one.view.AssignPicture(one.background);
    SayWhetherOld(one.view, one_fresh);
    Button3->SetEnabled(true);
}

void TForm1::Button3Click(TObject*) { Timer1->SetEnabled(true); }

void TForm1::DetectChannel(int number) {
    const capture::Channel channel = ChannelOf(*this, number);
    const bool fresh = capture::TakeSnapshot(channel, channel.frame, services().windows);
    channel.frame.SetPixelFormat(TPixelFormat::pf24bit);
    ShowStretched(channel.view);
    const int threshold = channel.threshold.Position();
    if (tick_observer_) tick_observer_->FrameTaken(number, channel.frame);
    const changecam::MaskCount count = changecam::BuildCountedChangeMask(channel.background, channel.frame, threshold);
    channel.view.AssignPicture(channel.frame);
    SayWhetherOld(channel.view, fresh);
    if (tick_observer_) tick_observer_->MaskBuilt(number, channel.background, channel.frame, count, threshold);
}

void TForm1::Timer1Timer(TObject*) {
    DetectChannel(1);
    DetectChannel(2);
}

void TForm1::TrackBar1change(TObject*) { Label1->SetCaption(IntToStr(TrackBar1->Position())); }
