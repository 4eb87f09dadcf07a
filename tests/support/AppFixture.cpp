/*
 * Moves the process into a directory of the test's own and back, and puts the main window's
 * globals into a known state. The globals outlive a single test, so the fixture resets them before
 * it creates the form.
 */
#include "tests/support/AppFixture.h"

#include <atomic>
#include <unistd.h>

namespace fs = std::filesystem;

TempWorkingDirectory::TempWorkingDirectory() : previous_(fs::current_path()) {
    static std::atomic<int> counter{0};
    // Process id and counter together keep parallel test processes and several objects in one
    // process apart, e.g. changecam-test-4242-0, then changecam-test-4242-1.
    dir_ = fs::temp_directory_path() /
           ("changecam-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so an earlier run may have left this name behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
}

TempWorkingDirectory::~TempWorkingDirectory() {
    std::error_code ignored;
    // Go back first, so that the process does not sit in a removed directory; the error_code
    // overloads keep filesystem errors from throwing out of the destructor.
    fs::current_path(previous_, ignored);
    fs::remove_all(dir_, ignored);
}

void AppFixture::ResetSharedState() {
    InitializeUnit1();
    for (auto& bitmap : WorkBitmaps) *bitmap = platform::TBitmap();
    CaptureWnd1 = 0;
    CaptureWnd2 = 0;
    RedPlane.reset();
    GreenPlane.reset();
    BluePlane.reset();
    StartClock = 0;
}

AppFixture::AppFixture() {
    ResetSharedState();
    application.CreateForm(Form1);
    form = Form1;
}

AppFixture::~AppFixture() { Form1 = nullptr; }
