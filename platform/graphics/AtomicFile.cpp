/*
 * Writes the bytes to a freshly created sibling file, closes it and renames it over the target.
 * The first error is carried through the remaining steps, so the descriptor is closed and the
 * temporary removed before the error is returned.
 */
#include "platform/graphics/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace platform {
namespace {

// One write may take fewer bytes than asked, so the loop moves on by what was taken; an
// interrupted call is repeated.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done == 0) {
            errno = ENOSPC;  // a write that takes nothing and says nothing: the disk is full
        }
        if (done <= 0) {
            return false;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

// A name in the same folder, so that the rename stays within one file system.
std::string TemporaryNameFor(const std::string& file_name) {
    std::random_device random;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".tmp-%08x", static_cast<unsigned>(random()));
    return file_name + suffix;
}

}  // namespace

std::error_code ReplaceFileAtomically(const std::string& file_name, const std::uint8_t* data, std::size_t size) {
    const auto failed = [] { return std::error_code(errno, std::generic_category()); };
    std::string temporary;
    int fd = -1;
    // O_EXCL turns a name already in use into EEXIST, which draws a new suffix; another error ends
    // the attempts at once.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = TemporaryNameFor(file_name);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return failed();
        }
    }
    if (fd < 0) {
        return failed();
    }
    std::error_code error;
    if (!WriteAll(fd, data, size)) {
        error = failed();
    }
    if (::close(fd) != 0 && !error) {
        error = failed();
    }
    if (!error && ::rename(temporary.c_str(), file_name.c_str()) != 0) {
        error = failed();
    }
    // The cause is already stored, so unlink may change errno freely.
    if (error) {
        ::unlink(temporary.c_str());
    }
    return error;
}

}  // namespace platform
