#include "platform/screen/MappedFrameFiles.h"

#include <fcntl.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>

namespace platform {

std::uint32_t MappedFrameFiles::SegmentOf(const MappableMemory& file) {
    const auto known = std::find_if(files_.begin(), files_.end(), [&](const MappedFile& f) { return f.id == file.id; });
    if (known != files_.end()) {
        // Most recently used last.
        std::rotate(known, known + 1, files_.end());
        return files_.back().segment;
    }
    if (files_.size() >= kMappedFiles) {
        // The server reads what was put from it before it lets it go: requests run in order.
        xcb_shm_detach(c_, files_.front().segment);
        files_.erase(files_.begin());
    }
    // libxcb closes the descriptor it is given once it is sent.
    const int fd = fcntl(file.fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return 0;
    const std::uint32_t segment = xcb_generate_id(c_);
    // The server only ever reads it. Once for each file, so asked with a round trip.
    xcb_generic_error_t* error = xcb_request_check(c_, xcb_shm_attach_fd_checked(c_, segment, fd, 1));
    if (error) {
        std::free(error);
        possible_ = false;
        return 0;
    }
    files_.push_back(MappedFile{file.id, segment, file.alive});
    return segment;
}

void MappedFrameFiles::DetachGone() {
    // A file whose memory is gone holds no frame that is held here, so nothing put from it is
    // still to be read: the server reads before it detaches, requests running in order.
    std::erase_if(files_, [this](const MappedFile& f) {
        if (!f.alive.expired()) return false;
        xcb_shm_detach(c_, f.segment);
        return true;
    });
}

void MappedFrameFiles::Forget() {
    if (!xcb_connection_has_error(c_)) {
        for (const MappedFile& f : files_) xcb_shm_detach(c_, f.segment);
        // The frames held may go back to their pipeline once the server has read them.
        if (!held_.empty()) std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }
    files_.clear();
    held_.clear();
}

}  // namespace platform
