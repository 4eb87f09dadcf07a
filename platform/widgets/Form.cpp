/*
 * Wraps a top-level Qt widget as a form: caption, geometry and showing pass through to it, and its
 * close event comes back as OnClosed. The handle is registered for as long as the form exists.
 */
#include "platform/widgets/Form.h"

#include <QCloseEvent>
#include <QWidget>

namespace platform {

class TForm::Frame final : public QWidget {
public:
    explicit Frame(TForm& owner) : owner_(owner) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        // OnClosed may be empty, and calling an empty std::function throws.
        if (owner_.OnClosed) owner_.OnClosed();
    }

private:
    TForm& owner_;
};

TForm::TForm(std::string name, Services& services)
    : TComponent(std::move(name)), services_(services), frame_(new Frame(*this)),
      handle_(services.windows.Register(*this)) {
    frame_->setObjectName(QString::fromStdString(Name()));
}

TForm::~TForm() {
    services_.windows.Unregister(handle_);
    // Also deletes the child widgets still in the window.
    delete frame_;
}

QWidget* TForm::Client() const { return frame_; }

std::string TForm::Caption() const { return frame_->windowTitle().toStdString(); }
void TForm::SetCaption(const std::string& caption) { frame_->setWindowTitle(QString::fromStdString(caption)); }

void TForm::SetOuterBounds(int left, int top, int width, int height) {
    frame_->move(left, top);
    // Qt sizes the client area; the frame a window manager adds is about 8 by 34 pixels.
    constexpr int kFrameWidth = 8;
    constexpr int kFrameHeight = 34;
    // An outer size of 408 x 334 gives a client area of 400 x 300.
    frame_->resize(width - kFrameWidth, height - kFrameHeight);
}

void TForm::Show() { frame_->show(); }
void TForm::Close() { frame_->close(); }

}  // namespace platform
