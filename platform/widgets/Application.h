#pragma once
#include <memory>
#include <vector>

#include "platform/widgets/Form.h"
#include "platform/widgets/Services.h"

namespace platform {

// The application object: creates the forms, the first of them being the main window, and
// runs the event loop until the main window closes.
class TApplication {
public:
    explicit TApplication(Services& services) : services_(services) {}
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;
    ~TApplication();

    Services& services() { return services_; }

    void Initialize() {}

    template <class FormClass>
    void CreateForm(FormClass*& reference) {
        auto form = std::make_unique<FormClass>(*this);
        reference = form.get();
        Adopt(std::move(form));
    }

    TForm* MainForm() const { return main_form_; }

    // Shows the main window and dispatches events until it has closed.
    void Run();

    // The standard exception display.
    void ShowException(const std::string& message);

private:
    void Adopt(std::unique_ptr<TForm> form);

    Services& services_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* main_form_ = nullptr;
    bool main_form_closed_ = false;
};

}  // namespace platform
