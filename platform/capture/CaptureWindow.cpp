#include "platform/capture/CaptureWindow.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>

#include "platform/capture/CaptureMessages.h"
#include "platform/capture/CameraListWait.h"
#include "platform/capture/CaptureWindowHost.h"
#include "platform/capture/SharedSources.h"
#include "platform/capture/SourceProvider.h"
#include "platform/capture/VideoSourceDialog.h"
#include "platform/screen/PreviewClock.h"
#include "platform/controls/CameraControlsHub.h"
#include "platform/screen/StreamedPreview.h"
#include "platform/screen/WaylandPreviewOutput.h"
#include "platform/screen/WaylandPreviewSurface.h"
#include "platform/screen/X11PreviewOutput.h"
#include "platform/graphics/BmpWriter.h"
#include "platform/language/KnownParts.h"
#include "platform/language/SourceLine.h"
#include "platform/video/DefaultChoice.h"

namespace platform {

namespace {
constexpr LRESULT kTrue = 1;
constexpr LRESULT kFalse = 0;
LRESULT Answer(bool ok) { return ok ? kTrue : kFalse; }

// The snapshot's status line: ours, made of these parts and of the system's words for a failed write.
constexpr const char* kNotSaved = QT_TRANSLATE_NOOP("SnapshotStatus", "Snapshot not saved");
constexpr const char* kNoFileName = QT_TRANSLATE_NOOP("SnapshotStatus", "no file name");
constexpr const char* kNoNewFrame = QT_TRANSLATE_NOOP("SnapshotStatus", "no new frame");
constexpr const char* kNotABitmap = QT_TRANSLATE_NOOP("SnapshotStatus", "the frame cannot be written as a bitmap");
constexpr const char* kSnapshotTexts[] = {kNotSaved, kNoFileName, kNoNewFrame, kNotABitmap};

QString SaveProblemShown(const std::string& problem) {
    return TranslateKnownParts("SnapshotStatus", kSnapshotTexts, problem);
}
}  // namespace

CaptureWindow::CaptureWindow(CaptureWindowHost& service, std::string window_name, int window_id, QWidget* parent)
    : QWidget(parent), service_(service), window_name_(std::move(window_name)), window_id_(window_id),
      scene_index_(window_id == 0 ? 0 : 1), handle_(service.Windows().Register(*this)) {
    setObjectName(QString::fromStdString(window_name_));
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (X11PreviewOutput::Possible(*this)) X11PreviewOutput::MakeNative(*this);
    service_.Track(*this);
}

CaptureWindow::~CaptureWindow() {
    if (preview_member_) service_.Previews().Leave(*preview_member_);
    // Before the output goes: the source's thread must be done with it.
    StopListening();
    source_.reset();
    UseControlsOf({});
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
    connected_ = true;
    if (const SourceChoice* chosen = service_.ChosenFor(window_id_)) {
        UseSource(*chosen);
    } else if (service_.Sources().CamerasListed()) {
        UseDefaultSource();
    } else {
        awaiting_default_ = true;
        service_.ListCameras();
    }
    Rearm();
    return true;
}

bool CaptureWindow::Disconnect() {
    if (!Connected()) return false;
    connected_ = false;
    awaiting_default_ = false;
    StopListening();
    source_.reset();  // lets the shared source go; its teardown does not wait here
    UseControlsOf({});
    Rearm();
    return true;
}

void CaptureWindow::CamerasListed() {
    if (Connected() && awaiting_default_) UseDefaultSource();
}

void CaptureWindow::UseDefaultSource() {
    awaiting_default_ = false;
    UseSource(DefaultChoice(service_.Sources().Cameras(), service_.LocationsInUse(this)));
}

void CaptureWindow::UseSource(const SourceChoice& choice) {
    choice_ = choice;
    // The old handle goes first: a window that keeps its source at another size is then its
    // only user, and the source restarts at that size in place (see SharedSources). A source
    // that nobody holds lingers, so a choice of the same source finds it still running.
    StopListening();
    source_.reset();
    source_ = service_.Shared().Open(choice, scene_index_);
    source_->Start();
    frame_buffer_.reset();
    // Nothing of the old source stays on show: a source with no frame yet shows none.
    shown_image_ = QImage();
    shown_.reset();
    composed_ = QImage();
    repaint_due_ = true;
    UseControlsOf(choice.kind == SourceChoice::Kind::Camera ? choice.location : std::string());
}

void CaptureWindow::UseControlsOf(const std::string& location) {
    CameraControlsHub* controls = service_.Controls();
    if (!controls) return;
    // Taken before the earlier camera's are let go: the same camera again keeps its controls
    // open, and has its kept values set again.
    if (!location.empty()) controls->Use(location);
    if (!controls_of_.empty()) controls->LetGo(controls_of_);
    controls_of_ = location;
}

void CaptureWindow::StopListening() {
    if (listening_ != 0 && source_) source_->StopListening(listening_);
    listening_ = 0;
    listen_refused_ = false;
    if (output_) output_->Reset();
}

bool CaptureWindow::Streaming() const { return output_ && output_->Armed(); }

bool CaptureWindow::ShowSourceDialog() {
    if (!Connected()) return false;
    if (awaiting_default_) {
        // The list this window connected without is being made: wait for it, fresh as it is.
        // A listing that takes longer (a device slow to answer) is waited for still, with the
        // dialog open: the window takes its camera when the list comes, as it would have
        // without the dialog. The test scene instead would stand in for a camera that is there.
        TimerHost& clock = service_.Timers();
        WaitForCameraList([this] { return service_.Sources().CamerasListed(); }, [&clock] { return clock.NowMs(); });
        // The window may have been disconnected meanwhile.
        if (!Connected()) return false;
        if (awaiting_default_ && service_.Sources().CamerasListed()) UseDefaultSource();
    } else {
        // Offered as last listed; cameras plugged in since then are offered next time.
        service_.ListCameras();
    }
    const CameraOffer offer{service_.Sources().Cameras(), awaiting_default_};
    const auto chosen = service_.Dialog().Ask(window_name_, choice_, offer, this);
    // The window may have been disconnected while the dialog was open.
    if (chosen && Connected()) {
        // The user's choice, not the first camera of a list still to come.
        awaiting_default_ = false;
        service_.Remember(window_id_, *chosen);
        UseSource(*chosen);
    }
    return true;
}

bool CaptureWindow::Grab() {
    // A failed grab leaves nothing to save: the snapshot file keeps what it has.
    frame_buffer_.reset();
    if (!Connected() || !source_) return false;
    auto frame = source_->Latest();
    // A lost source hands out its last frame; a grab then takes nothing.
    if (!frame || !source_->Status().live) return false;
    frame_buffer_ = std::move(frame);
    return true;
}

bool CaptureWindow::Save(const char* file_name) {
    const std::string why = SaveFrameBuffer(file_name);
    const std::string problem = why.empty() ? std::string() : std::string(kNotSaved) + ": " + why;
    if (problem != save_problem_) {
        save_problem_ = problem;
        // The status line is cut to the panel's width; the whole of it stays a pointer away.
        setToolTip(SaveProblemShown(save_problem_));
    }
    return why.empty();
}

std::string CaptureWindow::SaveFrameBuffer(const char* file_name) {
    if (!file_name) return kNoFileName;
    if (!frame_buffer_ || !Connected() || !source_ || !source_->Status().live) return kNoNewFrame;
    const Frame& f = *frame_buffer_;
    const std::vector<std::uint8_t> bytes =
        f.Whole() ? EncodeBmp24FromBgrx(f.width, f.height, f.Pixels(), f.stride) : std::vector<std::uint8_t>();
    if (bytes.empty()) return kNotABitmap;
    if (const std::error_code error = service_.WriteSnapshot(file_name, bytes)) {
        return std::string(file_name) + ": " + error.message();
    }
    return {};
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
    // Whether the mark shows may have changed.
    composed_ = QImage();
    // Ticks at the preview rate until a tick finds that frames can go onto the screen as they come.
    if (output_) output_->Disarm();
    if (preview_member_) {
        service_.Previews().Leave(*preview_member_);
        preview_member_.reset();
    }
    tick_ms_ = 0;
    if (preview_on_ && preview_rate_ms_ > 0 && Connected()) {
        preview_member_ = service_.Previews().Join(preview_rate_ms_, [this] { PreviewTick(); });
        tick_ms_ = preview_rate_ms_;
    }
}

void CaptureWindow::TickEvery(std::uint32_t rate_ms) {
    if (!preview_member_ || tick_ms_ == rate_ms) return;
    try {
        const auto member = service_.Previews().Join(rate_ms, [this] { PreviewTick(); });
        service_.Previews().Leave(*preview_member_);
        preview_member_ = member;
        tick_ms_ = rate_ms;
    } catch (...) {
        // No timer for the new rate: the window keeps ticking at the old one, which serves too.
    }
}

QRect CaptureWindow::VisibleArea() const { return visibleRegion().boundingRect().intersected(rect()); }

bool CaptureWindow::StreamingPossible() {
    StreamedPreview* output = Output();
    if (!output || !output->Streams() || !source_ || MarkShown() || !shown_save_problem_.empty()) return false;
    // Asked once a source: one that makes frames only when asked answers the same every tick.
    if (listening_ == 0 && !listen_refused_) {
        listening_ = source_->Listen([streamed = output_](const std::shared_ptr<const Frame>& frame) { streamed->Offer(frame); });
        listen_refused_ = listening_ == 0;
    }
    const bool covers = !shown_image_.isNull() && shown_image_.width() >= width() && shown_image_.height() >= height();
    return listening_ != 0 && covers;
}

void CaptureWindow::PreviewTick() {
    if (!source_) return;
    auto frame = source_->Latest();
    SourceStatus status = source_->Status();
    const bool new_frame = frame && (!shown_ || frame->sequence != shown_->sequence || frame.get() != shown_.get());
    // While lost the mark's seconds count up; repaint when they change.
    const bool mark_changed = status.live != shown_status_.live || status.problem != shown_status_.problem ||
                              (!status.live && status.ms_since_last_frame / 1000 != shown_status_.ms_since_last_frame / 1000) ||
                              save_problem_ != shown_save_problem_ || repaint_due_;
    repaint_due_ = false;
    if (new_frame) {
        shown_image_ = QImage();
        shown_ = std::move(frame);
        shown_image_ = ScreenImageOf(*shown_);
    }
    if (new_frame || mark_changed) {
        shown_status_ = std::move(status);
        shown_save_problem_ = save_problem_;
        composed_ = QImage();
    }
    if (StreamingPossible()) {
        output_->Arm(size(), VisibleArea(), preview_rate_ms_);
        // The source's thread puts the frames; here only the newest, when it passed over it.
        if (new_frame) output_->QueueNewer(shown_);
        TickEvery(kStreamedWatchMs);
        return;
    }
    if (output_) output_->Disarm();
    TickEvery(preview_rate_ms_);
    // A frame of the source's thread that was on its way as the window took over went over it.
    const bool overdrawn = output_ && output_->TakeOverdrawn();
    if (!new_frame && !mark_changed && !overdrawn) return;
    if (StreamedPreview* output = Output()) {
        // Sent after every preview of this tick has queued its own (see CaptureService).
        output->Queue(Picture(), VisibleArea());
    } else {
        update();
    }
}

StreamedPreview* CaptureWindow::Output() {
    if (output_) return isVisible() ? output_.get() : nullptr;
    if (!isVisible()) return nullptr;
    if (testAttribute(Qt::WA_PaintOnScreen)) {
        auto output = X11PreviewOutput::For(*this);
        // Not the screen it looked like: painted through Qt from now on.
        if (!output) {
            setAttribute(Qt::WA_PaintOnScreen, false);
            update();
            return nullptr;
        }
        output_ = std::make_shared<StreamedPreview>(std::move(output), X11PreviewOutput::OnOwnConnectionFor(*this),
                                                    service_.Timers());
    } else if (!wayland_refused_ && WaylandPreviewSurface::Possible(*this)) {
        // Both sides put onto one subsurface over the window; Qt's painting goes on beneath it.
        auto surface = WaylandPreviewSurface::For(*this);
        wayland_refused_ = surface == nullptr;
        if (surface) {
            output_ = std::make_shared<StreamedPreview>(std::make_unique<WaylandPreviewOutput>(surface, this),
                                                        std::make_unique<WaylandPreviewOutput>(surface, nullptr),
                                                        service_.Timers());
        }
    }
    return output_.get();
}

QStringList CaptureWindow::MarkText() const {
    if (!MarkShown()) return {};
    QStringList said{QCoreApplication::translate("CaptureWindow", "no signal  %1 s").arg(shown_status_.ms_since_last_frame / 1000)};
    if (!shown_status_.problem.empty()) said << SourceLineShown(shown_status_.problem);
    return said;
}

QString CaptureWindow::StatusLine() const { return SaveProblemShown(shown_save_problem_); }

bool CaptureWindow::MarkShown() const { return preview_on_ && Connected() && !shown_status_.live && source_; }

const QImage& CaptureWindow::Picture() {
    const bool covers = !shown_image_.isNull() && shown_image_.width() >= width() && shown_image_.height() >= height();
    if (covers && !MarkShown() && shown_save_problem_.empty()) return shown_image_;
    const QSize composed_size = size().expandedTo(shown_image_.size());
    if (!composed_.isNull() && composed_.size() == composed_size) return composed_;
    composed_ = QImage(composed_size, QImage::Format_RGB32);
    composed_.fill(Qt::black);
    QPainter painter(&composed_);
    if (!shown_image_.isNull()) painter.drawImage(0, 0, shown_image_);
    if (MarkShown()) {
        const QStringList said = MarkText();
        painter.setPen(Qt::red);
        QFont font = this->font();
        font.setBold(true);
        painter.setFont(font);
        // The panel shows only the top-left part of the window: keep the text within it.
        const QRect visible = VisibleArea().adjusted(6, 6, -6, -6);
        painter.drawText(visible, Qt::AlignLeft | Qt::AlignTop, said[0]);
        // Why, in words a user can act on (already free of any password).
        if (said.size() > 1) {
            font.setBold(false);
            painter.setFont(font);
            const int line = painter.fontMetrics().height();
            painter.drawText(visible.adjusted(0, line + 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, said[1]);
        }
    }
    if (!shown_save_problem_.empty()) {
        // The status line, on a band of its own at the foot of what the panel shows.
        const QRect visible = VisibleArea();
        painter.setFont(font());
        const int line = painter.fontMetrics().height() + 4;
        const QRect band(visible.left(), visible.bottom() + 1 - line, visible.width(), line);
        painter.fillRect(band, Qt::black);
        painter.setPen(Qt::red);
        painter.drawText(band.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(StatusLine(), Qt::ElideRight,
                                                          band.width() - 12));
    }
    return composed_;
}

void CaptureWindow::paintEvent(QPaintEvent* event) {
    // Only what is to be painted: the panel shows part of the window, and Qt asks for that part.
    const QRect asked = event->rect();
    if (testAttribute(Qt::WA_PaintOnScreen)) {
        // The window system lost what the window showed (it was covered or shown again).
        if (StreamedPreview* output = Output(); output && !output->ShowAgain(asked)) output->Show(Picture(), asked);
        return;
    }
    QPainter painter(this);
    painter.drawImage(asked.topLeft(), Picture(), asked);
}

QPaintEngine* CaptureWindow::paintEngine() const {
    // Painted on the screen by our own output, not by a painter.
    return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : QWidget::paintEngine();
}

}  // namespace platform
