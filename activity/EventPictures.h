#pragma once
// Keeping the frame of each change event as a bitmap file in a folder of the user's choice:
// camera1-20270101-142305.042.bmp, written atomically like the snapshots. The files are
// written on a thread of their own, so that a slow or full disk never holds up a tick; the
// window reads how many were kept and what went wrong at its own pace.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/graphics/Bitmap.h"

namespace activity {

enum class PictureProblem {
    None,
    DiskFull,    // no space left, or a file size limit
    ReadOnly,    // no permission, or a read-only file system
    NoFolder,    // the folder does not exist
    Other,
};

PictureProblem ProblemOf(std::error_code error);

struct PictureStatus {
    std::size_t kept = 0;  // files written since the program started
    PictureProblem problem = PictureProblem::None;  // of the latest write; None once one succeeds
    std::string detail;    // the system's word on it
    std::string last_file;
};

// The file name of an event's picture: "camera1-YYYYMMDD-HHMMSS.mmm.bmp" in local time.
std::string EventPictureName(int camera, std::int64_t unix_ms);

// How a picture's file is written: ReplaceFileAtomically, unless a test stands in for a disk.
using PictureWriter = std::function<std::error_code(const std::string& path, const std::uint8_t* data, std::size_t size)>;

class EventPictures {
public:
    EventPictures();
    ~EventPictures();  // writes what is queued, then ends the thread
    EventPictures(const EventPictures&) = delete;
    EventPictures& operator=(const EventPictures&) = delete;

    // Queues the frame's file in folder. When writes fall behind, the oldest queued picture
    // is dropped rather than memory grown without bound.
    void Keep(const std::string& folder, int camera, std::int64_t unix_ms, const platform::TBitmap& frame);

    PictureStatus Status() const;
    void UseWriter(PictureWriter writer);
    // Returns once every queued picture has been written or has failed.
    void WaitIdle();

private:
    struct Job {
        std::string path;
        std::vector<std::uint8_t> bytes;
    };
    void Run();

    static constexpr std::size_t kMaxQueued = 8;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    PictureStatus status_;
    PictureWriter writer_;
    std::thread thread_;
};

}  // namespace activity
