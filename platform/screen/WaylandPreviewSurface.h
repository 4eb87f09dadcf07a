#pragma once
// The surface a preview's frames go onto under Wayland, past Qt's painting: a subsurface of the
// top-level window's own surface, lying over the preview widget, its commits applied at once
// (desynchronized), so that a frame costs the compositor one buffer and one commit and costs Qt
// nothing. It takes no input: clicks on the preview reach the widget beneath, as they would
// without it.
//
// Shared by a preview's two outputs (the window's thread's and the source's, see
// WaylandPreviewOutput); a lock keeps each put's attach, damage and commit together. The lock is
// never held across a wait for the compositor.
//
// Only for a screen whose pixels are one window pixel each (device pixel ratio 1). Not for the
// windows of other platforms, which have outputs of their own or paint through Qt.

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <memory>
#include <mutex>

struct wl_buffer;
struct wl_compositor;
struct wl_display;
struct wl_event_queue;
struct wl_shm;
struct wl_subcompositor;
struct wl_subsurface;
struct wl_surface;

namespace platform {

class WaylandPreviewSurface {
public:
    // Whether the program shows on a Wayland compositor, unscaled.
    static bool Possible(const QWidget& widget);
    // A surface over the widget, within its shown top-level window; none when the compositor
    // offers no subsurfaces or shared memory, or the window has no surface (yet). Window thread.
    static std::shared_ptr<WaylandPreviewSurface> For(QWidget& widget);

    ~WaylandPreviewSurface();
    WaylandPreviewSurface(const WaylandPreviewSurface&) = delete;
    WaylandPreviewSurface& operator=(const WaylandPreviewSurface&) = delete;

    wl_display* Display() const { return display_; }
    wl_shm* Shm() const { return shm_; }

    // Window thread: where the widget's origin lies on the top-level surface now (its decoration
    // counted); the next commit moves the subsurface there.
    void Follow(const QWidget& widget);
    // Any thread: shows `buffer` (the size of `area`) over `area` of the widget, and sends it.
    void Commit(wl_buffer* buffer, const QRect& area);

private:
    WaylandPreviewSurface() = default;

    QWidget* widget_ = nullptr;  // outlives the surface
    wl_display* display_ = nullptr;  // Qt's
    wl_event_queue* queue_ = nullptr;  // the events of the objects below, never waited for
    wl_compositor* compositor_ = nullptr;
    wl_subcompositor* subcompositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    wl_surface* surface_ = nullptr;
    wl_subsurface* subsurface_ = nullptr;

    std::mutex m_;
    QPoint origin_;       // the widget's, on the top-level surface
    QPoint placed_{-1, -1};  // where the subsurface was last told to lie
};

}  // namespace platform
