#pragma once
// The main window on virtual time with scripted boxes: what a user sees and does, headless.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "app/Unit1.h"
#include "platform/core/EventDispatch.h"
#include "platform/core/ScriptedBoxes.h"
#include "platform/core/VirtualTimerHost.h"
#include "platform/core/WindowRegistry.h"
#include "platform/widgets/Application.h"

class AppFixture : public ::testing::Test {
protected:
    AppFixture() {
        InitializeUnit1();
        application.CreateForm(Form1);
        form = Form1;
    }
    ~AppFixture() override { Form1 = nullptr; }

    // Virtual time passes; due ticks run in order.
    void Advance(std::int64_t ms) { timers.Advance(ms); }

    platform::VirtualTimerHost timers;
    platform::ScriptedBoxes boxes;
    platform::EventDispatch dispatch{boxes};
    platform::WindowRegistry windows;
    platform::Services services{timers, boxes, dispatch, windows, platform::FormatSettings{}};
    platform::TApplication application{services};
    TForm1* form = nullptr;
};
