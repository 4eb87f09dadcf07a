#pragma once
// The program as a benchmark runs it: the real window on the real event loop, real cameras,
// error boxes counted instead of shown, the source dialog answered by the benchmark, both
// thresholds at 20 (above the test scene's noise). Nobody sits at the screen.

#include "app/Unit1.h"
#include "platform/capture/CaptureService.h"
#include "platform/capture/SourceProvider.h"
#include "platform/capture/VideoSourceDialog.h"
#include "platform/core/EventDispatch.h"
#include "platform/core/ScriptedBoxes.h"
#include "platform/widgets/QtTimerHost.h"

class UnattendedProgram {
public:
    explicit UnattendedProgram(platform::VideoSourceDialog& dialog) : capture_(timers_, windows_, sources_, dialog) {
        InitializeUnit1();
        application_.CreateForm(Form1);
        Form1->Show();
        Form1->TrackBar1->SetPosition(20);
        Form1->TrackBar2->SetPosition(20);
    }

    const platform::ScriptedBoxes& Boxes() const { return boxes_; }

private:
    platform::QtTimerHost timers_;
    platform::ScriptedBoxes boxes_;
    platform::EventDispatch dispatch_{boxes_};
    platform::WindowRegistry windows_;
    platform::GstSourceProvider sources_{timers_};
    platform::CaptureService capture_;
    platform::Services services_{timers_, boxes_, dispatch_, windows_, platform::FormatSettings{}, &capture_};
    platform::TApplication application_{services_};
};
