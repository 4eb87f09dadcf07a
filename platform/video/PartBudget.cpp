/*
 * Counts the bytes that enter a demuxer and refuses the stream when too many arrive with nothing
 * coming out. The probe on the sink pad adds to the count, and the probes on the source pads set
 * it back to zero, all through one shared Budget. BoundPartSize has to run before the demuxer adds
 * its source pads, because pads already there get no probe. A refusal is final: nothing here
 * clears the flag.
 */
#include "platform/video/PartBudget.h"

#include <atomic>
#include <memory>

#include "platform/video/ProblemText.h"
#include "platform/video/Refusal.h"

namespace platform {
namespace {

// The demuxer pushes its parts out from within its input's push, on the same thread, so the
// count and its reset never race; atomics only keep the compiler honest.
struct Budget {
    std::atomic<std::uint64_t> since_part{0};
    std::atomic<bool> refused{false};
};

// Each probe and the signal hold a share of the budget.
using Share = std::shared_ptr<Budget>;

void FreeShare(gpointer data) { delete static_cast<Share*>(data); }
void FreeShareClosure(gpointer data, GClosure*) { FreeShare(data); }

std::uint64_t BytesOf(GstPadProbeInfo* info) {
    if ((info->type & GST_PAD_PROBE_TYPE_BUFFER) != 0) {
        return gst_buffer_get_size(GST_PAD_PROBE_INFO_BUFFER(info));
    }
    if ((info->type & GST_PAD_PROBE_TYPE_BUFFER_LIST) != 0) {
        return gst_buffer_list_calculate_size(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
    }
    return 0;
}

GstPadProbeReturn OnBytesIn(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
    Budget& budget = **static_cast<Share*>(data);
    // The buffer is counted before it passes, so the one that crosses the bound is itself stopped.
    // Exactly 16777216 bytes still pass. The exchange lets the error be posted once only.
    if (!budget.refused && (budget.since_part += BytesOf(info)) > kLongestPartBytes &&
        !budget.refused.exchange(true)) {
        GstElement* demux = gst_pad_get_parent_element(pad);
        if (demux != nullptr) {
            PostRefusal(demux, kPictureWithoutEnd);
            gst_object_unref(demux);
        }
    }
    return budget.refused ? StopAtProbe(info) : GST_PAD_PROBE_OK;
}

// Data on one source pad restarts the count for the whole demuxer.
GstPadProbeReturn OnPartOut(GstPad*, GstPadProbeInfo*, gpointer data) {
    (*static_cast<Share*>(data))->since_part = 0;
    return GST_PAD_PROBE_OK;
}

constexpr auto kData =
    static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST);

void OnPadAdded(GstElement*, GstPad* pad, gpointer data) {
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) return;
    gst_pad_add_probe(pad, kData, &OnPartOut, new Share(*static_cast<Share*>(data)), &FreeShare);
}

}  // namespace

void BoundPartSize(GstElement* demux) {
    GstPad* sink = gst_element_get_static_pad(demux, "sink");
    if (sink == nullptr) return;
    const Share budget = std::make_shared<Budget>();
    // Each registration owns its own heap copy of the Share, deleted by its destroy callback, so
    // the Budget lives until the last of them is gone.
    gst_pad_add_probe(sink, kData, &OnBytesIn, new Share(budget), &FreeShare);
    gst_object_unref(sink);
    g_signal_connect_data(demux, "pad-added", reinterpret_cast<GCallback>(&OnPadAdded),
                          new Share(budget), &FreeShareClosure, static_cast<GConnectFlags>(0));
}

}  // namespace platform
