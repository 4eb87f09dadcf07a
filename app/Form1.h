#pragma once
#include <memory>
#include <vector>

#include "activity/ActivityHook.h"
#include "activity/TickObserver.h"
#include "detect/ColourPlanes.h"
#include "platform/core/Timer.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/StdControls.h"
#include "platform/widgets/TrackBar.h"

// The program's one window. Its controls keep their designed names; its handlers take the
// sender and return nothing. What each handler does lives in the area it belongs to: the
// handlers only string those operations together.
class TForm1 : public platform::TForm {
public:
    explicit TForm1(platform::TApplication& owner);
    ~TForm1() override;

    platform::TImage* Image1 = nullptr;
    platform::TLabel* Label1 = nullptr;
    platform::TLabel* Label2 = nullptr;
    platform::TLabel* Label3 = nullptr;
    platform::TLabel* Label4 = nullptr;
    platform::TImage* Image2 = nullptr;
    platform::TPanel* Panel1 = nullptr;
    platform::TButton* Button1 = nullptr;
    platform::TButton* Button2 = nullptr;
    platform::TButton* Button3 = nullptr;
    platform::TButton* Button5 = nullptr;
    platform::TTrackBar* TrackBar1 = nullptr;
    platform::TButton* Button6 = nullptr;
    platform::TEdit* Edit1 = nullptr;
    platform::TButton* Button7 = nullptr;
    platform::TPanel* Panel2 = nullptr;
    platform::TButton* Button4 = nullptr;
    platform::TTrackBar* TrackBar2 = nullptr;
    platform::TTimer* Timer1 = nullptr;
    platform::TTimer* Timer2 = nullptr;

    void Button1Click(platform::TObject* Sender);
    void Button9Click(platform::TObject* Sender);
    void Button2Click(platform::TObject* Sender);
    void Button3Click(platform::TObject* Sender);
    void Timer1Timer(platform::TObject* Sender);
    void TrackBar1change(platform::TObject* Sender);
    void Button6Click(platform::TObject* Sender);
    void Timer2Timer(platform::TObject* Sender);
    void Button5Click(platform::TObject* Sender);

    // Every control of the definition, in definition order.
    const std::vector<std::unique_ptr<platform::TComponent>>& Components() const { return components_; }

    // One channel's share of a detection tick: fresh frame, mask, view.
    void DetectChannel(int number);

    // Where the colour planes of a background capture come from: the heap, unless a test hands
    // in an allocator that runs out. The allocator must outlive the window.
    void UsePlaneAllocator(changecam::PlaneAllocator& allocator) { plane_allocator_ = &allocator; }

    // Who hears of each channel's tick (frame, mask, share of change); none for null. One put
    // in place takes both backgrounds as they stand at its first tick.
    void UseTickObserver(activity::TickObserver* observer) {
        tick_observer_ = observer;
        if (!observer) return;
        observer->BackgroundTaken(1);
        observer->BackgroundTaken(2);
    }
    // The activity window and what feeds it; opened from the views' context menu.
    activity::ActivityHook& Activity() { return *activity_; }

private:
    void BuildFromDefinition();
    void BindEvents();

    std::vector<std::unique_ptr<platform::TComponent>> components_;
    changecam::PlaneAllocator heap_;
    changecam::PlaneAllocator* plane_allocator_ = &heap_;
    std::unique_ptr<activity::ActivityHook> activity_;
    activity::TickObserver* tick_observer_ = nullptr;
};
