/*
 * Creates capture windows inside other widgets and finds them again by handle. Each window adds
 * itself to live_ as it is constructed and removes itself as it is destroyed, so this code deletes
 * windows without erasing their entries. Loops that may destroy windows therefore run over a copy
 * of live_, whose QPointers turn null once their window is gone.
 */
#include "platform/capture/CaptureService.h"

#include "platform/widgets/Control.h"
#include "platform/widgets/Form.h"

namespace platform {

namespace {
// Null for an unknown handle or a window that is none of these kinds; creation then returns 0.
QWidget* WidgetOf(Window* window) {
    if (auto* control = dynamic_cast<TControl*>(window)) return control->Widget();
    if (auto* form = dynamic_cast<TForm*>(window)) return form->Client();
    if (auto* capture = dynamic_cast<CaptureWindow*>(window)) return capture;
    return nullptr;
}
}  // namespace

CaptureService::~CaptureService() {
    // Each delete calls Forget, which erases from live_ and would invalidate the iterator of a
    // loop over live_ itself.
    const auto live = live_;
    for (const auto& [handle, window] : live) delete window.data();
}

WindowHandle CaptureService::capCreateCaptureWindowA(const char* window_name, std::uint32_t style, int x, int y,
                                                     int width, int height, WindowHandle parent, int id) {
    QWidget* host = WidgetOf(windows_.Find(parent));
    if (!host || width <= 0 || height <= 0) return 0;
    auto* window = new CaptureWindow(*this, window_name ? window_name : "", id, host);
    window->setGeometry(x, y, width, height);
    if (style & WS_VISIBLE) {
        window->raise();
        window->show();
    }
    return window->Handle();
}

void CaptureService::DestroyCaptureWindow(WindowHandle handle) {
    const auto it = live_.find(handle);
    if (it == live_.end()) return;
    delete it->second.data();  // its destructor forgets it
}

CaptureWindow* CaptureService::Find(WindowHandle handle) const {
    const auto it = live_.find(handle);
    return it == live_.end() ? nullptr : it->second.data();
}

// The pointer leads into chosen_, so a later Remember for the same id changes what it shows.
const SourceChoice* CaptureService::ChosenFor(int window_id) const {
    const auto it = chosen_.find(window_id);
    return it == chosen_.end() ? nullptr : &it->second;
}

void CaptureService::ListCameras() {
    sources_.ListCameras([this] {
        // A window may go while the list is made: look them up afresh.
        const auto live = live_;
        for (const auto& [handle, window] : live) {
            if (window) window->CamerasListed();
        }
    });
}

// A window picking its default source passes itself as `except`, so its own earlier choice does
// not count as taken.
std::vector<std::string> CaptureService::LocationsInUse(const CaptureWindow* except) const {
    std::vector<std::string> locations;
    for (const auto& [handle, window] : live_) {
        if (window && window.data() != except && window->Connected()) locations.push_back(window->Choice().location);
    }
    return locations;
}

}  // namespace platform
