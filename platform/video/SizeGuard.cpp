/*
 * Watches what enters an element's sink pad through a single probe and stops the flow at the first
 * picture that is too large or unreadable. Caps decide whether the buffers after them are treated
 * as JPEG and are checked for a size of their own; JPEG buffers are then measured one by one. The
 * verdict lives in the Guard shared by these steps and is never taken back, so every later buffer
 * goes to StopAtProbe.
 */
#include "platform/video/SizeGuard.h"

#include <atomic>
#include <optional>
#include <string>

#include "platform/video/JpegSize.h"
#include "platform/video/PictureLimit.h"
#include "platform/video/ProblemText.h"
#include "platform/video/Refusal.h"

namespace platform {
namespace {

// Caps events and buffers come through the one streaming thread of the pad, in order.
struct Guard {
    std::atomic<bool> jpeg{false};
    // Set once and never cleared: smaller caps or pictures arriving later do not reopen the pad.
    std::atomic<bool> refused{false};
};

void FreeGuard(gpointer data) { delete static_cast<Guard*>(data); }

// Only the first refusal is posted: what follows it is the same stream, stopped.
void Refuse(GstPad* pad, Guard& guard, const std::string& text) {
    // The exchange comes before the parent lookup, so the stream is stopped even when there is no
    // element to post from.
    if (guard.refused.exchange(true)) return;
    GstElement* element = gst_pad_get_parent_element(pad);
    if (element == nullptr) return;
    PostRefusal(element, text);
    gst_object_unref(element);
}

// Nothing when the picture may pass, else why not.
std::optional<std::string> JpegRefusal(GstBuffer* buffer) {
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return std::string(kPictureUnreadable);
    const std::optional<PictureSize> size = ReadJpegSize(map.data, map.size);
    // ReadJpegSize has returned its result by value, so the mapping can end before the size is
    // judged.
    gst_buffer_unmap(buffer, &map);
    if (!size) return std::string(kPictureUnreadable);
    if (!FitsToShow(size->width, size->height)) return TooLargeText(size->width, size->height);
    return std::nullopt;
}

GstPadProbeReturn OnCaps(GstPad* pad, GstPadProbeInfo* info, Guard& guard) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    // Other events, end of stream among them, pass even after a refusal.
    if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    if (caps == nullptr || gst_caps_get_size(caps) == 0) return GST_PAD_PROBE_OK;
    const GstStructure* s = gst_caps_get_structure(caps, 0);
    guard.jpeg = gst_structure_has_name(s, "image/jpeg") != 0;
    int width = 0;
    int height = 0;
    // Both fields must be there. Bare image/jpeg caps give no size and pass here, leaving the
    // check to each buffer.
    if (gst_structure_get_int(s, "width", &width) && gst_structure_get_int(s, "height", &height) &&
        !FitsToShow(width, height)) {
        Refuse(pad, guard, TooLargeText(width, height));
    }
    // Caps of a refused size never reach the element, which would size its buffers by them.
    return guard.refused ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

GstPadProbeReturn OnInput(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
    auto& guard = *static_cast<Guard*>(data);
    if ((info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) != 0) return OnCaps(pad, info, guard);
    if (!guard.refused && guard.jpeg && (info->type & GST_PAD_PROBE_TYPE_BUFFER) != 0) {
        if (const std::optional<std::string> why = JpegRefusal(GST_PAD_PROBE_INFO_BUFFER(info))) {
            Refuse(pad, guard, *why);
        }
    }
    if (!guard.refused && guard.jpeg && (info->type & GST_PAD_PROBE_TYPE_BUFFER_LIST) != 0) {
        GstBufferList* list = GST_PAD_PROBE_INFO_BUFFER_LIST(info);
        // One refused picture stops the whole list, including those before it that fit.
        for (guint i = 0; i < gst_buffer_list_length(list) && !guard.refused; ++i) {
            if (const std::optional<std::string> why = JpegRefusal(gst_buffer_list_get(list, i))) {
                Refuse(pad, guard, *why);
            }
        }
    }
    return guard.refused ? StopAtProbe(info) : GST_PAD_PROBE_OK;
}

}  // namespace

void GuardPictureSize(GstElement* element) {
    GstPad* pad = gst_element_get_static_pad(element, "sink");
    if (pad == nullptr) return;
    // The probe owns the Guard: FreeGuard deletes it when the probe goes away, so each guarded pad
    // has its own state.
    gst_pad_add_probe(pad,
                      static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER |
                                                   GST_PAD_PROBE_TYPE_BUFFER_LIST |
                                                   GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                      &OnInput, new Guard, &FreeGuard);
    gst_object_unref(pad);
}

}  // namespace platform
