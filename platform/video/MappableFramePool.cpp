#include "platform/video/MappableFramePool.h"

#include <gst/allocators/gstfdmemory.h>
#include <gst/video/video.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// What marks a memory as one of ours, and says which file it is.
// Looked up once: it is asked for every frame, and each lookup takes GLib's quark lock.
GQuark MappableQuark() {
    static const GQuark quark = g_quark_from_static_string("changecam-mappable-memory");
    return quark;
}

struct FramePool {
    GstBufferPool parent;
    GstAllocator* files;  // turns a file's descriptor into memory, mapped once and kept so
};

FramePool* AsFramePool(gpointer object) { return static_cast<FramePool*>(object); }

void DeleteMappable(gpointer data) { delete static_cast<MappableMemory*>(data); }

// A memory file of `bytes`, as the buffer's one memory.
GstMemory* NewFileMemory(GstAllocator* files, guint bytes) {
    const int fd = memfd_create("changecam-frame", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat file {};
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0 || fstat(fd, &file) != 0) {
        close(fd);
        return nullptr;
    }
    // The memory owns the descriptor from here on and closes it when it goes.
    GstMemory* memory = gst_fd_allocator_alloc(files, fd, bytes, GST_FD_MEMORY_FLAG_KEEP_MAPPED);
    if (memory == nullptr) {
        close(fd);
        return nullptr;
    }
    // Mapped for reading and writing at once, and kept so. Mapped first for writing alone (as
    // the converter does), the mapping would be changed with mprotect each time the frame
    // went from being written to being read and back: twice a frame, each a flush of every
    // core's address cache.
    GstMapInfo mapped;
    if (!gst_memory_map(memory, &mapped, GST_MAP_READWRITE)) {
        gst_memory_unref(memory);
        return nullptr;
    }
    gst_memory_unmap(memory, &mapped);
    gst_mini_object_set_qdata(GST_MINI_OBJECT_CAST(memory), MappableQuark(),
                              new MappableMemory{fd, bytes, static_cast<std::uint64_t>(file.st_ino)}, &DeleteMappable);
    return memory;
}

GstFlowReturn AllocBuffer(GstBufferPool* pool, GstBuffer** buffer, GstBufferPoolAcquireParams*) {
    GstStructure* config = gst_buffer_pool_get_config(pool);
    guint bytes = 0;
    const bool sized = gst_buffer_pool_config_get_params(config, nullptr, &bytes, nullptr, nullptr) && bytes > 0;
    gst_structure_free(config);
    if (!sized) return GST_FLOW_NOT_NEGOTIATED;
    GstMemory* memory = NewFileMemory(AsFramePool(pool)->files, bytes);
    if (memory == nullptr) return GST_FLOW_ERROR;
    *buffer = gst_buffer_new();
    gst_buffer_append_memory(*buffer, memory);
    return GST_FLOW_OK;
}

void Finalize(GObject* object) {
    gst_object_unref(AsFramePool(object)->files);
    G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)))->finalize(object);
}

void ClassInit(gpointer klass, gpointer) {
    G_OBJECT_CLASS(klass)->finalize = &Finalize;
    GST_BUFFER_POOL_CLASS(klass)->alloc_buffer = &AllocBuffer;
}

void InstanceInit(GTypeInstance* instance, gpointer) { AsFramePool(instance)->files = gst_fd_allocator_new(); }

GType FramePoolType() {
    // GObject keeps a type for the life of the process; it is registered on first use.
    static const GType type = g_type_register_static_simple(
        GST_TYPE_BUFFER_POOL, "ChangecamMappableFramePool", sizeof(GstBufferPoolClass), &ClassInit,
        sizeof(FramePool), &InstanceInit, GTypeFlags{});
    return type;
}

// Before the sink sees the query: the sink itself offers no pool.
GstPadProbeReturn AnswerAllocation(GstPad*, GstPadProbeInfo* info, gpointer) {
    GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
    if (query == nullptr || GST_QUERY_TYPE(query) != GST_QUERY_ALLOCATION) return GST_PAD_PROBE_OK;
    GstCaps* caps = nullptr;
    gst_query_parse_allocation(query, &caps, nullptr);
    GstVideoInfo video;
    if (caps == nullptr || !gst_video_info_from_caps(&video, caps)) return GST_PAD_PROBE_OK;
    const auto bytes = static_cast<guint>(GST_VIDEO_INFO_SIZE(&video));
    auto* pool = static_cast<GstBufferPool*>(g_object_new(FramePoolType(), nullptr));
    gst_object_ref_sink(pool);
    GstStructure* config = gst_buffer_pool_get_config(pool);
    gst_buffer_pool_config_set_params(config, caps, bytes, 0, 0);
    const bool ok = gst_buffer_pool_set_config(pool, config);
    if (ok) gst_query_add_allocation_pool(query, pool, bytes, 0, 0);
    gst_object_unref(pool);
    // Answered: no video meta is offered, so the frames come with rows packed as the caps say.
    return ok ? GST_PAD_PROBE_HANDLED : GST_PAD_PROBE_OK;
}

}  // namespace

void OfferMappableFramePool(GstElement* sink) {
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    if (pad == nullptr) return;
    gst_pad_add_probe(pad, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM | GST_PAD_PROBE_TYPE_PUSH),
                      &AnswerAllocation, nullptr, nullptr);
    gst_object_unref(pad);
}

const MappableMemory* MappableMemoryOf(GstBuffer* buffer) {
    if (buffer == nullptr || gst_buffer_n_memory(buffer) != 1) return nullptr;
    GstMemory* memory = gst_buffer_peek_memory(buffer, 0);
    return static_cast<const MappableMemory*>(gst_mini_object_get_qdata(GST_MINI_OBJECT_CAST(memory), MappableQuark()));
}

}  // namespace platform
