#include "platform/capture/CaptureWindow.h"

#include <QPainter>

#include "platform/capture/CaptureMessages.h"
#include "platform/capture/CaptureService.h"
#include "platform/graphics/BmpWriter.h"
#include "platform/video/DefaultChoice.h"

namespace platform {

namespace {
constexpr LRESULT kTrue = 1;
constexpr LRESULT kFalse = 0;
LRESULT Answer(bool ok) { return ok ? kTrue : kFalse; }

QImage ToScreenImage(const Frame& frame) {
    if (frame.width <= 0 || frame.height <= 0) return {};
    QImage image(frame.width, frame.height, QImage::Format_RGB32);
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* in = frame.bgr.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) * 3;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < frame.width; ++x, in += 3) out[x] = qRgb(in[2], in[1], in[0]);
    }
    return image;
}
}  // namespace

CaptureWindow::CaptureWindow(CaptureService& service, std::string window_name, int scene_index, QWidget* parent)
    : QWidget(parent), service_(service), window_name_(std::move(window_name)), scene_index_(scene_index),
      handle_(service.Windows().Register(*this)) {
    setObjectName(QString::fromStdString(window_name_));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CaptureWindow::~CaptureWindow() {
    if (preview_timer_) service_.Timers().Disarm(*preview_timer_);
    if (source_) source_->Stop();
    service_.Windows().Unregister(handle_);
    service_.Forget(handle_);
}

LRESULT CaptureWindow::WindowProc(unsigned message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CAP_DRIVER_CONNECT:
            return Answer(Connect(wparam));
        case WM_CAP_DRIVER_DISCONNECT:
            return Answer(Disconnect());
        case WM_CAP_SET_PREVIEWRATE:
            SetPreviewRate(static_cast<std::uint32_t>(wparam));
            return kTrue;
        case WM_CAP_SET_PREVIEW:
            SetPreview(wparam != 0);
            return kTrue;
        case WM_CAP_DLG_VIDEOSOURCE:
            return Answer(ShowSourceDialog());
        case WM_CAP_GRAB_FRAME_NOSTOP:
            return Answer(Grab());
        case WM_CAP_FILE_SAVEDIBA:
            return Answer(Save(reinterpret_cast<const char*>(lparam)));
        default:
            return kFalse;
    }
}

bool CaptureWindow::Connect(WPARAM driver_index) {
    if (driver_index != 0) return false;  // driver 0 is the only one there is
    if (Connected()) return true;
    UseSource(DefaultChoice(service_.Sources().Cameras(), service_.LocationsInUse(this)));
    Rearm();
    return true;
}

bool CaptureWindow::Disconnect() {
    if (!Connected()) return false;
    source_->Stop();
    source_.reset();
    Rearm();
    return true;
}

void CaptureWindow::UseSource(const SourceChoice& choice) {
    if (source_) source_->Stop();
    choice_ = choice;
    source_ = service_.Sources().Make(choice, scene_index_);
    source_->Start();
}

bool CaptureWindow::ShowSourceDialog() {
    if (!Connected()) return false;
    const auto chosen = service_.Dialog().Ask(window_name_, choice_, service_.Sources().Cameras(), this);
    // The window may have been disconnected while the dialog was open.
    if (chosen && Connected()) UseSource(*chosen);
    return true;
}

bool CaptureWindow::Grab() {
    if (!Connected()) return false;
    auto frame = source_->Latest();
    // A lost source hands out its last frame; a grab then changes nothing.
    if (!frame || !source_->Status().live) return false;
    frame_buffer_ = std::move(frame);
    return true;
}

bool CaptureWindow::Save(const char* file_name) {
    if (!file_name || !frame_buffer_) return false;
    const Frame& f = *frame_buffer_;
    return WriteBmp24File(file_name, f.width, f.height, f.bgr.data(), static_cast<std::size_t>(f.width) * 3);
}

void CaptureWindow::SetPreview(bool on) {
    preview_on_ = on;
    Rearm();
}

void CaptureWindow::SetPreviewRate(std::uint32_t ms) {
    preview_rate_ms_ = ms;
    Rearm();
}

void CaptureWindow::Rearm() {
    if (preview_timer_) {
        service_.Timers().Disarm(*preview_timer_);
        preview_timer_.reset();
    }
    if (preview_on_ && preview_rate_ms_ > 0 && Connected()) {
        preview_timer_ = service_.Timers().Arm(preview_rate_ms_, [this] { PreviewTick(); });
    }
}

void CaptureWindow::PreviewTick() {
    if (!source_) return;
    auto frame = source_->Latest();
    SourceStatus status = source_->Status();
    const bool new_frame = frame && (!shown_ || frame->sequence != shown_->sequence || frame.get() != shown_.get());
    // While lost the mark's seconds count up; repaint when they change.
    const bool mark_changed = status.live != shown_status_.live ||
                              (!status.live && status.ms_since_last_frame / 1000 != shown_status_.ms_since_last_frame / 1000);
    if (!new_frame && !mark_changed) return;
    if (new_frame) {
        shown_ = std::move(frame);
        shown_image_ = ToScreenImage(*shown_);
    }
    shown_status_ = std::move(status);
    update();
}

void CaptureWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (shown_image_.isNull() || shown_image_.width() < width() || shown_image_.height() < height()) {
        painter.fillRect(rect(), Qt::black);
    }
    if (!shown_image_.isNull()) painter.drawImage(0, 0, shown_image_);
    if (preview_on_ && Connected() && !shown_status_.live) {
        const QString mark = QStringLiteral("no signal  %1 s").arg(shown_status_.ms_since_last_frame / 1000);
        painter.setPen(Qt::red);
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(rect().adjusted(6, 6, -6, -6), Qt::AlignLeft | Qt::AlignTop, mark);
    }
}

}  // namespace platform
