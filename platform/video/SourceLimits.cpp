/*
 * Walks a pipeline once and attaches a guard to each element that needs one, then listens for
 * elements added later, at any depth, and treats them the same way. The choice rests on an
 * element's factory: its class metadata for decoders, its name for the scaler and the multipart
 * demuxer.
 */
#include "platform/video/SourceLimits.h"

#include <string>

#include "platform/video/PartBudget.h"
#include "platform/video/SizeGuard.h"

namespace platform {
namespace {

bool IsPictureDecoder(GstElementFactory* factory) {
    const gchar* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    if (klass == nullptr) return false;
    const std::string k = klass;
    // The class is a path of words, so "Codec/Decoder/Video" matches while "Codec/Decoder/Audio"
    // does not.
    return k.find("Decoder") != std::string::npos &&
           (k.find("Video") != std::string::npos || k.find("Image") != std::string::npos);
}

void Limit(GstElement* element) {
    GstElementFactory* factory = gst_element_get_factory(element);
    if (factory == nullptr) return;
    const std::string name = GST_OBJECT_NAME(factory);
    // The scaler is where undecoded (raw) pictures first arrive whole.
    if (IsPictureDecoder(factory) || name == "videoscale") GuardPictureSize(element);
    if (name == "multipartdemux") BoundPartSize(element);
}

void OnDeepElementAdded(GstBin*, GstBin*, GstElement* element, gpointer) { Limit(element); }

}  // namespace

void LimitWhatSourcesSend(GstElement* pipeline) {
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        Limit(GST_ELEMENT(g_value_get_object(&item)));
        // Drops the reference the iterator put in the value, which must be empty of it before the
        // next round.
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(&OnDeepElementAdded), nullptr);
}

}  // namespace platform
