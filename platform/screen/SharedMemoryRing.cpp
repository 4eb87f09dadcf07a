#include "platform/screen/SharedMemoryRing.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <cstdlib>

namespace platform {

bool SharedMemoryRing::Attach(std::size_t bytes_each) {
    const int shm_id = shmget(IPC_PRIVATE, kBuffers * bytes_each, IPC_CREAT | 0600);
    if (shm_id < 0) return false;
    void* memory = shmat(shm_id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(shm_id, IPC_RMID, nullptr);
        return false;
    }
    const std::uint32_t segment = xcb_generate_id(c_);
    // The server only ever reads it.
    xcb_generic_error_t* error = xcb_request_check(c_, xcb_shm_attach_checked(c_, segment, static_cast<std::uint32_t>(shm_id), 1));
    // Removed now: the memory lives until both sides let it go, and no crash leaves it behind.
    shmctl(shm_id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(memory);
        return false;
    }
    segment_ = segment;
    memory_ = static_cast<std::uint8_t*>(memory);
    bytes_each_ = bytes_each;
    for (int i = 0; i < kBuffers; ++i) buffers_[i] = Buffer{static_cast<std::size_t>(i) * bytes_each, {}};
    next_ = 0;
    return true;
}

void SharedMemoryRing::Detach() {
    if (segment_ != 0) {
        if (!xcb_connection_has_error(c_)) {
            xcb_shm_detach(c_, segment_);
            // Before the memory goes from this side: the server must be done with it.
            std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        }
        segment_ = 0;
    }
    if (memory_) shmdt(memory_);
    memory_ = nullptr;
    bytes_each_ = 0;
}

SharedMemoryRing::Buffer& SharedMemoryRing::Next() {
    Buffer& buffer = buffers_[next_];
    next_ = (next_ + 1) % kBuffers;
    return buffer;
}

}  // namespace platform
