#include "platform/screen/X11ScreenFormat.h"

#include <sys/socket.h>
#include <xcb/shm.h>

#include <QGuiApplication>
#include <cstdlib>

namespace platform {

namespace {

bool VisualIsRgb888(xcb_connection_t* c, xcb_visualid_t visual) {
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(c)); screen.rem; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem; xcb_depth_next(&depth)) {
            for (auto v = xcb_depth_visuals_iterator(depth.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id != visual) continue;
                return depth.data->depth == kScreenDepth && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                       v.data->red_mask == 0xff0000 && v.data->green_mask == 0x00ff00 && v.data->blue_mask == 0x0000ff;
            }
        }
    }
    return false;
}

}  // namespace

xcb_connection_t* QtConnection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    return c && !xcb_connection_has_error(c) ? c : nullptr;
}

bool ServerTakesBgrx(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == kScreenDepth) return it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    }
    return false;
}

bool WindowTakesBgrx(xcb_connection_t* c, xcb_window_t window) {
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool ok = geometry && attributes && geometry->depth == kScreenDepth && VisualIsRgb888(c, attributes->visual);
    std::free(geometry);
    std::free(attributes);
    return ok;
}

ServerSharing WhatServerShares(xcb_connection_t* c) {
    // Qt's own switch for MIT-SHM turns it off here as well.
    if (qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) return {};
    // Only a server on this machine, reached over a local socket, shares memory with us: a
    // segment id sent to a server elsewhere (ssh -X) names whatever segment has that id there.
    // Descriptors, too, pass only over a local socket.
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const bool local = getsockname(xcb_get_file_descriptor(c), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
                       address.ss_family == AF_UNIX;
    if (!local) return {};
    // A request of an extension the server lacks would close the connection: asked first.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_shm_id);
    if (!extension || !extension->present) return {};
    auto* version = xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
    ServerSharing sharing;
    sharing.memory = version != nullptr;
    sharing.files = version != nullptr &&
                    (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2));
    std::free(version);
    return sharing;
}

}  // namespace platform
