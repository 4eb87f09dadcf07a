/*
 * Owns the forms, treats the first one adopted as the main window and ends the Qt event loop when
 * that closes.
 */
#include "platform/widgets/Application.h"

#include <QCoreApplication>

#include "platform/core/ExceptionDisplay.h"

namespace platform {

TApplication::~TApplication() {
    // Controls go before the windows they sit in.
    while (!forms_.empty()) forms_.pop_back();
}

void TApplication::Adopt(std::unique_ptr<TForm> form) {
    if (!main_form_) {
        main_form_ = form.get();
        main_form_->OnClosed = [this] {
            main_form_closed_ = true;
            QCoreApplication::quit();
        };
    }
    forms_.push_back(std::move(form));
}

void TApplication::Run() {
    if (!main_form_) return;
    main_form_->Show();
    // quit() before exec() has no effect, so a window closed during Show would otherwise leave the
    // loop running.
    if (!main_form_closed_) QCoreApplication::exec();
}

void TApplication::ShowException(const std::string& message) {
    services_.boxes.ShowError(ExceptionDisplayText(message));
}

}  // namespace platform
