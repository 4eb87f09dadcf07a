/*
 * Hands encoded pictures from the caller's thread to one worker thread through a short queue. Keep
 * encodes and queues, Run writes the jobs oldest first, and Status returns a copy of the outcome.
 * One mutex guards the queue, flags, status and writer; it is released during a write, so callers
 * do not wait for the disk.
 */
#include "activity/EventPictures.h"

#include <cerrno>
#include <filesystem>

#include "activity/TimeText.h"
#include "platform/graphics/AtomicFile.h"
#include "platform/graphics/BmpWriter.h"

namespace activity {

PictureProblem ProblemOf(std::error_code error) {
    if (!error) return PictureProblem::None;
    switch (error.value()) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return PictureProblem::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return PictureProblem::ReadOnly;
    case ENOENT:
    case ENOTDIR:
        return PictureProblem::NoFolder;
    default:
        return PictureProblem::Other;
    }
}

std::string EventPictureName(int camera, std::int64_t unix_ms) {
    return "camera" + std::to_string(camera) + "-" + FileStamp(unix_ms) + ".bmp";
}

// The thread is the last member declared, so the mutex, queue and writer exist before Run touches
// them.
EventPictures::EventPictures() : writer_(platform::ReplaceFileAtomically), thread_([this] { Run(); }) {}

void EventPictures::UseWriter(PictureWriter writer) {
    std::lock_guard lock(mutex_);
    writer_ = std::move(writer);
}

EventPictures::~EventPictures() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, or the worker could miss it between testing its condition and going
        // to sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void EventPictures::Keep(const std::string& folder, int camera, std::int64_t unix_ms, const platform::TBitmap& frame) {
    // Encoded before the lock is taken, so a large frame does not hold up the worker.
    Job job{(std::filesystem::path(folder) / EventPictureName(camera, unix_ms)).string(), platform::EncodeBmp24(frame)};
    {
        std::lock_guard lock(mutex_);
        if (queue_.size() >= kMaxQueued) queue_.pop_front();
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

PictureStatus EventPictures::Status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void EventPictures::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void EventPictures::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, with nothing left to write
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // The job has left the queue but is not yet written: without this flag WaitIdle would
        // return too early.
        busy_ = true;
        // A copy, as UseWriter may replace writer_ while the lock is released.
        const PictureWriter write = writer_;
        lock.unlock();
        const std::error_code error = write(job.path, job.bytes.data(), job.bytes.size());
        lock.lock();
        busy_ = false;
        status_.problem = ProblemOf(error);
        status_.detail = error ? error.message() : std::string();
        // A failed write leaves the count and the last file as they were.
        if (!error) {
            ++status_.kept;
            status_.last_file = job.path;
        }
        if (queue_.empty()) idle_.notify_all();
    }
}

}  // namespace activity
