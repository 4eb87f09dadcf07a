#include "platform/video/Refusal.h"

#include "platform/video/ProblemText.h"

namespace platform {

void PostRefusal(GstElement* element, const std::string& text) {
    // The message and debug texts are taken over by the call.
    gst_element_message_full(element, GST_MESSAGE_ERROR, RefusalErrorQuark(), 0,
                             g_strdup(text.c_str()), g_strdup(text.c_str()), __FILE__,
                             static_cast<const gchar*>(__func__), __LINE__);
}

GstPadProbeReturn StopAtProbe(GstPadProbeInfo* info) {
    if ((info->type & GST_PAD_PROBE_TYPE_BUFFER) != 0) {
        gst_buffer_unref(GST_PAD_PROBE_INFO_BUFFER(info));
    } else if ((info->type & GST_PAD_PROBE_TYPE_BUFFER_LIST) != 0) {
        gst_buffer_list_unref(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
    } else if ((info->type & GST_PAD_PROBE_TYPE_EVENT_BOTH) != 0) {
        gst_event_unref(GST_PAD_PROBE_INFO_EVENT(info));
    }
    GST_PAD_PROBE_INFO_DATA(info) = nullptr;
    GST_PAD_PROBE_INFO_FLOW_RETURN(info) = GST_FLOW_ERROR;
    return GST_PAD_PROBE_HANDLED;
}

}  // namespace platform
