#pragma once
#include <functional>

#include "platform/widgets/Application.h"

// Runs the start-up steps inside the start-up guard: an exception of ours that escapes them is
// shown by the standard display; anything else is shown as a box without text. Returns 0.
int RunGuarded(platform::TApplication& application, const std::function<void()>& start_up);

// Initialises the application, creates the main window and runs the event loop until the window
// is closed. Returns the process's exit code, 0.
int WinMain(platform::TApplication& application);
