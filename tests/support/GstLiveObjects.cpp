/*
 * Looks up GStreamer's active leaks tracer, asks it for the objects still alive and tallies the
 * elements among them by type name. The tracer is requested through an environment variable that
 * gst_init reads, so the request has to come first. The check and the tally share one lookup,
 * whose result is a reference that the caller must drop.
 */
#include "tests/support/GstLiveObjects.h"

#include <gst/gst.h>

#include <cstdlib>
#include <cstring>

namespace testing_support {
namespace {

GstTracer* LeaksTracer() {
    GstTracer* found = nullptr;
    GList* tracers = gst_tracing_get_active_tracers();
    for (GList* it = tracers; it != nullptr; it = it->next) {
        if (found == nullptr && std::strcmp(G_OBJECT_TYPE_NAME(it->data), "GstLeaksTracer") == 0) {
            // Takes a reference of its own, since freeing the list below drops the one held for
            // each entry.
            found = GST_TRACER(gst_object_ref(it->data));
        }
    }
    g_list_free_full(tracers, gst_object_unref);
    return found;
}

}  // namespace

bool EnableLeaksTracer() {
    // Too late to set the variable now; the answer is whether the tracer is already there.
    if (gst_is_initialized()) return LeaksTracerActive();
    // Only elements are watched: buffers and events come and go by the thousand.
    setenv("GST_TRACERS", "leaks(filters=\"GstElement\",stack-traces-flags=none)", 1);
    return true;
}

bool LeaksTracerActive() {
    GstTracer* tracer = LeaksTracer();
    if (tracer == nullptr) return false;
    gst_object_unref(tracer);
    return true;
}

std::map<std::string, int> LiveElements() {
    std::map<std::string, int> live;
    GstTracer* tracer = LeaksTracer();
    if (tracer == nullptr) return live;
    GstStructure* info = nullptr;
    g_signal_emit_by_name(tracer, "get-live-objects", &info);
    gst_object_unref(tracer);
    // A null here gives the same empty map as a missing tracer, so a test that expects no elements
    // should check LeaksTracerActive() too.
    if (info == nullptr) return live;
    const GValue* list = gst_structure_get_value(info, "live-objects-list");
    const guint size = list != nullptr ? gst_value_list_get_size(list) : 0;
    for (guint i = 0; i < size; ++i) {
        const GstStructure* entry = gst_value_get_structure(gst_value_list_get_value(list, i));
        const GValue* object = gst_structure_get_value(entry, "object");
        if (object == nullptr || !G_VALUE_HOLDS_OBJECT(object)) continue;
        GObject* o = static_cast<GObject*>(g_value_get_object(object));
        // A new key starts at 0, so two live pipelines end as "GstPipeline" = 2. The names are
        // read before the structure holding the objects is freed.
        if (o != nullptr && GST_IS_ELEMENT(o)) ++live[G_OBJECT_TYPE_NAME(o)];
    }
    gst_structure_free(info);
    return live;
}

}  // namespace testing_support
