#include "platform/capture/CameraListWait.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// Holds off the user's input while a capture message waits: the handler that sent it is still
// running, and a click now would start another handler in the middle of it.
class InputHold final : public QObject {
public:
    InputHold() { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        // A box that a timer opens meanwhile (an error box) still takes its OK.
        // Input reaches a window first, then the widget in it: let both through for that box.
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr) {
            const auto* widget = qobject_cast<const QWidget*>(receiver);
            if (widget != nullptr && widget->window() == modal) return false;
            if (receiver == modal->windowHandle()) return false;
        }
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Wheel:
            case QEvent::Close:
                return true;
            default:
                return false;
        }
    }
};

}  // namespace

void WaitForCameraList(const std::function<bool()>& listed, const std::function<std::int64_t()>& now_ms) {
    if (listed()) return;
    const InputHold hold;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop loop;
    const std::int64_t until = now_ms() + kCameraListWaitMs;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (listed() || now_ms() >= until) loop.quit();
    });
    poll.start(20);
    loop.exec();
    QApplication::restoreOverrideCursor();
}

}  // namespace platform
