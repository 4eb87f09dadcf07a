#include "platform/graphics/FileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Exceptions.h"

namespace platform::detail {
namespace {

// Closes the descriptor on every way out.
class TFd {
public:
    explicit TFd(int fd) : fd_(fd) {}
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    ~TFd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int Get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

TFileBytes ReadWholeFile(const std::string& file_name, std::uint64_t max_size) {
    const TFd fd(::open(file_name.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || S_ISDIR(info.st_mode)) {
        throw EFOpenError(file_name);
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > max_size) {
        throw EInvalidGraphic();
    }
    TFileBytes file;
    file.size = static_cast<std::size_t>(size);
    file.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(file.size);
    std::size_t done = 0;
    while (done < file.size) {  // one read, unless the kernel hands the file over in parts
        const ssize_t got = ::read(fd.Get(), file.bytes.get() + done, file.size - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            throw EInvalidGraphic();  // the file shrank or the device failed under us
        }
        done += static_cast<std::size_t>(got);
    }
    return file;
}

}  // namespace platform::detail
