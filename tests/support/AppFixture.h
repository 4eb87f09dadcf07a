#pragma once
// The main window on virtual time with scripted boxes, in-memory cameras and a scripted source
// dialog, in a working directory of its own: what a user sees and does, headless.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>

#include "app/Unit1.h"
#include "platform/capture/CaptureService.h"
#include "platform/core/EventDispatch.h"
#include "platform/core/ScriptedBoxes.h"
#include "platform/core/VirtualTimerHost.h"
#include "platform/core/WindowRegistry.h"
#include "platform/widgets/Application.h"
#include "tests/support/MemorySources.h"

// Runs a test in a fresh, empty working directory, removed afterwards.
class TempWorkingDirectory {
public:
    TempWorkingDirectory();
    ~TempWorkingDirectory();
    TempWorkingDirectory(const TempWorkingDirectory&) = delete;
    TempWorkingDirectory& operator=(const TempWorkingDirectory&) = delete;
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

class AppFixture : public ::testing::Test {
protected:
    AppFixture();
    ~AppFixture() override;

    // Virtual time passes; due ticks run in order.
    void Advance(std::int64_t ms) { timers.Advance(ms); }
    // Each error box from now on stays open for `ms` of virtual time, as a person reads it,
    // before OK is pressed. A bound on the boxes so held keeps a chain of boxes from recursing
    // without end.
    void ReadEachBoxFor(std::int64_t ms) {
        boxes_left_to_read_ = 50;
        boxes.while_open = [this, ms] {
            if (boxes_left_to_read_-- > 0) Advance(ms);
        };
    }
    // Both cameras set up, their backgrounds captured, both sliders at threshold, and the
    // detection started: its first tick comes 1000 ms on.
    void StartDetecting(int threshold) {
        form->Button1->Click();
        form->Button4->Click();
        form->Button2->Click();
        form->TrackBar1->SetPosition(threshold);
        form->TrackBar2->SetPosition(threshold);
        form->Button3->Click();
    }
    // Puts the work bitmaps back as the unit initialisation leaves them.
    static void ResetSharedState();

    TempWorkingDirectory cwd;
    platform::VirtualTimerHost timers;
    platform::ScriptedBoxes boxes;
    platform::EventDispatch dispatch{boxes};
    platform::WindowRegistry windows;
    testing_support::MemorySourceProvider sources{timers};
    testing_support::ScriptedSourceDialog source_dialog;
    platform::CaptureService capture{timers, windows, sources, source_dialog};
    platform::Services services{timers, boxes, dispatch, windows, platform::FormatSettings{}, &capture};
    platform::TApplication application{services};
    TForm1* form = nullptr;

private:
    int boxes_left_to_read_ = 0;
};
