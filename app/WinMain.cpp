/*
 * Runs initialising, window creation and the event loop as one guarded callable, so an exception
 * in an earlier step skips the later ones, is shown, and still leads to exit code 0.
 */
#include "app/WinMain.h"

#include "app/Unit1.h"
#include "platform/core/Exceptions.h"

int RunGuarded(platform::TApplication& application, const std::function<void()>& start_up) {
    try {
        start_up();
    } catch (const platform::Exception& e) {
        application.ShowException(e.what());
    } catch (...) {
        application.ShowException(platform::Exception("").what());
    }
    return 0;
}

int WinMain(platform::TApplication& application) {
    return RunGuarded(application, [&] {
        application.Initialize();
        application.CreateForm(Form1);
        application.Run();
    });
}
