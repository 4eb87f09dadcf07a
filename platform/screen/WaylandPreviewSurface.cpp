/*
 * Lays a Wayland subsurface over a widget and commits buffers to it independently of Qt's own
 * window commits. For binds the globals it needs on a queue of its own, builds the surface and
 * returns null if something is lacking. Follow notes where the widget lies, and Commit adds the
 * picture's area to that place; they may run on different threads, so m_ guards the origin and
 * keeps a commit's requests together.
 */
#include "platform/screen/WaylandPreviewSurface.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Filled by OnGlobal during the round trip in For; a member still null afterwards was not
// announced, or only in too old a version.
struct Globals {
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
    wl_shm* shm = nullptr;
};

// Runs once for each global announced and takes the first fitting one of each kind. A compositor
// global of version 3 is passed over, which makes For return null.
void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    auto& globals = *static_cast<Globals*>(data);
    // wl_surface.damage_buffer came with version 4 of the compositor.
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 4 && !globals.compositor) {
        globals.compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0 && !globals.subcompositor) {
        globals.subcompositor = static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !globals.shm) {
        globals.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    }
}
// Nothing to do, but the handler must exist: libwayland aborts on an event whose listener entry is
// null.
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};

QPlatformNativeInterface* Native() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ? QGuiApplication::platformNativeInterface()
                                                                                : nullptr;
}

// The widget's origin on its top-level window's surface, which holds Qt's decoration too.
QPoint OriginOf(const QWidget& widget) {
    const QWidget* top = widget.window();
    QPoint origin = widget.mapTo(top, QPoint(0, 0));
    // A widget at (10, 20) in a window with margins of 4 on the left and 30 on top lies at (14,
    // 50). Before the native window exists there are no margins to add.
    if (const QWindow* window = top->windowHandle()) {
        const QMargins margins = window->frameMargins();
        origin += QPoint(margins.left(), margins.top());
    }
    return origin;
}

}  // namespace

bool WaylandPreviewSurface::Possible(const QWidget& widget) {
    // Commit uses one rectangle both for the place on the surface and for the size in buffer
    // pixels, which agree only at a scale of 1.
    return Native() != nullptr && widget.devicePixelRatioF() == 1.0;
}

std::shared_ptr<WaylandPreviewSurface> WaylandPreviewSurface::For(QWidget& widget) {
    QPlatformNativeInterface* native = Native();
    QWindow* window = widget.window()->windowHandle();
    // The native window must have been created already, since the subsurface needs its wl_surface
    // as parent.
    if (!native || !window) return nullptr;
    auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    auto* parent = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window));
    if (!display || !parent) return nullptr;

    std::shared_ptr<WaylandPreviewSurface> s(new WaylandPreviewSurface);
    s->display_ = display;
    s->widget_ = &widget;
    s->queue_ = wl_display_create_queue(display);
    // Our own binding of the globals, on a queue of ours: Qt's objects and queue stay Qt's.
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    // The registry inherits this queue from the wrapper, and the globals bound through the
    // registry inherit it in turn, so the wrapper can go at once.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), s->queue_);
    wl_registry* registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    Globals globals;
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    // OnGlobal runs inside this call, on this thread, while globals is still on the stack; the
    // registry goes before it does.
    const bool answered = wl_display_roundtrip_queue(display, s->queue_) >= 0;
    wl_registry_destroy(registry);
    // Handed over before the check, so that on failure the destructor releases whatever was bound.
    s->compositor_ = globals.compositor;
    s->subcompositor_ = globals.subcompositor;
    s->shm_ = globals.shm;
    if (!answered || !s->compositor_ || !s->subcompositor_ || !s->shm_) return nullptr;

    s->surface_ = wl_compositor_create_surface(s->compositor_);
    s->subsurface_ = wl_subcompositor_get_subsurface(s->subcompositor_, s->surface_, parent);
    // Desynchronised, so a commit here shows without waiting for the parent window's next commit.
    wl_subsurface_set_desync(s->subsurface_);
    // An empty input region: the pointer goes through to the window beneath.
    wl_region* nothing = wl_compositor_create_region(s->compositor_);
    wl_surface_set_input_region(s->surface_, nothing);
    wl_region_destroy(nothing);
    // Gives origin_ its first value before a Commit can use it.
    s->Follow(widget);
    wl_display_flush(display);
    return s;
}

WaylandPreviewSurface::~WaylandPreviewSurface() {
    // The role object goes before its surface, and the queue last, after the proxies that deliver
    // to it. The flush sends the destroy requests out.
    if (subsurface_) wl_subsurface_destroy(subsurface_);
    if (surface_) wl_surface_destroy(surface_);
    if (shm_) wl_shm_destroy(shm_);
    if (subcompositor_) wl_subcompositor_destroy(subcompositor_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (display_) wl_display_flush(display_);
    if (queue_) wl_event_queue_destroy(queue_);
}

void WaylandPreviewSurface::Follow(const QWidget& widget) {
    // Read from the widget before the lock is taken, so m_ is held only for the assignment. The
    // subsurface itself moves at the next Commit.
    const QPoint origin = OriginOf(widget);
    {
        const std::lock_guard lock(m_);
        origin_ = origin;
    }
    // The surface's own events (the outputs it entered) are of no use here: let go of them.
    wl_display_dispatch_queue_pending(display_, queue_);
}

void WaylandPreviewSurface::Commit(wl_buffer* buffer, const QRect& area) {
    {
        // Held over the whole sequence: with two outputs on one surface, one thread could
        // otherwise attach its buffer between the other's attach and commit.
        const std::lock_guard lock(m_);
        const QPoint place = origin_ + area.topLeft();
        // With the origin at (14, 50) and an area starting at (0, 8), the place is (14, 58).
        // Comparing with placed_ spares the window a repaint for every frame that stays put.
        if (place != placed_) {
            wl_subsurface_set_position(subsurface_, place.x(), place.y());
            placed_ = place;
            // A subsurface's place is its parent's state, taken with the parent's next commit:
            // a repaint of the widget makes Qt commit the window.
            QMetaObject::invokeMethod(widget_, [widget = widget_] { widget->update(); }, Qt::QueuedConnection);
        }
        wl_surface_attach(surface_, buffer, 0, 0);
        // Counted in the buffer's own pixels, and the buffer holds just the area, so the damage
        // starts at 0, 0 and not at the area's corner.
        wl_surface_damage_buffer(surface_, 0, 0, area.width(), area.height());
        wl_surface_commit(surface_);
    }
    wl_display_flush(display_);
}

}  // namespace platform
